#pragma once

#include <QString>

#include <optional>

// The author of a post is never stored: it is derived from the post's header
// line ("作者：NAME  回复日期：…") wherever it is needed. The rule lives here
// twice, once as SQL for the queries and once in C++, and both must agree on
// every input:
//   m      = position of the first "回复日期", else of the first "发表日期"
//   prefix = the first m - 1 characters, spaces trimmed at both ends
//   c      = position of the first "：" in the whole header (not in prefix)
//   author = prefix from position c + 1 to its end
// A header with neither marker has no author (null): such a post shows in the
// all-posts view and in no author's view.
namespace AuthorName {

// SQL expression giving the author of the header held in `column`.
QString sqlExpression(const QString& column);

// The same rule in C++; positions count characters (code points), as the
// engine's instr() and substr() do.
std::optional<QString> fromHeader(const QString& header);

} // namespace AuthorName
