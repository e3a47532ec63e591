#pragma once

#include "reader/ArticlesQuery.h"

#include <QString>

#include <functional>

class DbHelper;
class QIODevice;

// The post view page: the thread's title and one block per post of a view,
// with a script that marks posts read through a "zorv" link. Two forms build
// the same page: in memory (for showing a freshly downloaded thread) and as a
// file written one block at a time (for every view the user picks).
namespace ArticlesPage {

// Receives the text of one failure report ("savefile-…", "ArticlesShow-…").
using FailureReport = std::function<void(const QString& text)>;

inline const QString kBodyOpen = QStringLiteral("<body oncontextmenu='return false;'>");
inline const QString kUnreadAnchor = QStringLiteral("<a name='u'></a>");

// "&", "<" and ">" of a plain text written as character references.
QString escapeText(const QString& text);
// The header line up to, not including, its last "回复"; the whole line
// when it has none.
QString headerText(const QString& postTitle);
// The author name as it travels in the read-mark link: UTF-8 percent-encoded
// like JavaScript's encodeURIComponent, so it holds none of the link's
// separators and no character that needs escaping in a script string.
QString encodeLinkName(const QString& name);

QString head(const ArticlesView& view);
QString titleBlock(const QString& title);
// One post: position counts from 1 within the view.
QString postBlock(qint64 id, const QString& header, int position, const QString& content,
                  bool read);

// The text form; failures are reported as "ArticlesShow-code-description".
QString build(DbHelper& store, const ArticlesView& view, const FailureReport& report);

// The file form: deletes the file at path, writes it anew (UTF-8 with a byte
// order mark, lines ending in CR LF). Failures are reported as
// "savefile-code-description". Returns false when the rendering ended early
// because the file could not be written at all.
bool save(DbHelper& store, const ArticlesView& view, const QString& path,
          const FailureReport& report);
// The same page to a device that is already open (the companion's output).
bool save(DbHelper& store, const ArticlesView& view, QIODevice& device,
          const FailureReport& report);

} // namespace ArticlesPage
