#pragma once

#include "forum/PageLayout.h"

#include <QStringList>

#include <optional>

// The forum's layout up to 2012: GBK pages at
// www.tianya.cn/publicforum/content/<board>/1/<id>.shtml, each page of a
// thread with an id of its own, listed in the hidden input "idArticleslist";
// the title in the <h1> after the board in 『』, the starter's table
// "firstAuthor", and each post a header table naming its author ("作者")
// followed by its body, <div class="post">.
class ClassicLayout : public PageLayout
{
public:
    // Any address holding "www." (letter case counting), as the program has
    // always taken: the forum's own hosts, and copies of its pages elsewhere.
    bool readsAddress(const QString& address) const override;
    // A page whose own list is missing or blank lists only itself; the key
    // is the one of the thread's first page.
    ThreadPage parse(const HtmlDocument& document, const QString& url) const override;
    // The thread address up to and including its last "/", then the id, then
    // ".shtml".
    QString pageAddress(const QString& threadAddress, const QString& pageId) const override;
    // The address's file name (fileNameOf).
    QString pageIdOf(const QString& address) const override;
    // The two addresses agree in their first kPrefixLength characters (the
    // whole of an address that is shorter): the folder of the thread's pages.
    bool isPageOfThread(const QString& page, const QString& thread) const override;

    // Characters at the start of a page's address that must agree with the
    // thread's address.
    static constexpr int kPrefixLength = 48;

    // The page list of the value of the page-id input: split at every ",",
    // empty pieces kept; an empty value gives an empty list.
    static QStringList splitPageIds(const QString& value);
    // The title shown in the page's heading: the text after the first "』",
    // trimmed.
    static QString titleOf(const QString& heading);
    // The starter in the text of the starter's table: the text between the
    // first "：" and the date label "发表日期" (the first "发" when the label
    // is missing), blanks trimmed; none when neither is there or it comes
    // before "：".
    static std::optional<QString> starterOf(const QString& line);
    // The file name of an address: the characters after its last "/" and
    // before its last "."; the whole last part when it has no "." of its own.
    static QString fileNameOf(const QString& address);
};
