#pragma once

#include <QString>

#include <optional>

// The author of a post is never stored: it is derived from the post's header
// line ("作者：NAME　回复日期：…") wherever it is needed. There is one
// definition, in C++; the library's queries call it as the SQL function
// author_name(header) (store/AuthorFunction.h), so the author box, the views and the starter of a new
// thread always agree:
//   the text after the first "：" (the whole text when there is none) and
//   before the first "回复日期" (else the first "发表日期"), with blanks
//   trimmed at both ends.
// A header with neither marker has no author (null): such a post shows in the
// all-posts view and in no author's view.
namespace AuthorName {

// Blanks around a name: ASCII white space (space, tab, CR, LF), the
// ideographic space the forum puts before its date labels, and the no-break
// space that &nbsp; becomes.
bool isBlank(QChar c);
QString trimBlanks(const QString& text);

std::optional<QString> fromHeader(const QString& header);

} // namespace AuthorName
