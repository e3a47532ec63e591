#pragma once

#include "forum/ThreadPage.h"

#include <optional>

class HtmlDocument;

// Reads a thread page of the forum into a plain value. The rules that
// recognise a thread's parts live here alone; nothing is stored or shown.
namespace ThreadPageParser {

// The page at url: its title, starter, page list and posts. A page lacking
// any of them gives empty fields; a page whose own list is missing or blank
// lists only itself. A page built to take too long to read comes back with
// its refusal and no posts.
ThreadPage parse(const HtmlDocument& document, const QString& url);

// The page list of the value of the page-id input: split at every ",",
// empty pieces kept; an empty value gives an empty list.
QStringList splitPageIds(const QString& value);
// The title shown in the page's heading: the text after the first "』",
// trimmed.
QString titleOf(const QString& heading);
// The starter in the text of the starter's table: the text between the first
// "：" and the date label "发表日期" (the first "发" when the label is
// missing), blanks trimmed; none when neither is there or it comes before
// "：".
std::optional<QString> starterOf(const QString& line);
// The file name of an address: the characters after its last "/" and before
// its last "."; the whole last part when it has no "." of its own.
QString fileNameOf(const QString& address);
// The address of a thread's page: the thread address up to and including its
// last "/", then the id, then ".shtml".
QString pageAddress(const QString& threadAddress, const QString& id);

} // namespace ThreadPageParser
