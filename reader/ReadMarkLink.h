#pragma once

#include "store/PostView.h"

#include <QString>

#include <optional>

// The viewer's command links of the private scheme "zorv". A read-mark link,
// as a built page's script makes it:
//   zorv://Showstyle|POST|THREAD|NAME|ALL|WITHSTARTER/
// with NAME percent-encoded (encodeName) and ALL, WITHSTARTER "True" or
// "False". The starter's view travels as the starter's name with
// False|False and every post's view as the starter's name with True|False,
// as the thread list has always asked for them.
namespace ReadMarkLink {

inline const QString kPrefix = QStringLiteral("zorv://Showstyle|");

struct ReadMark
{
    qint32 postId = 0;
    PostView view;
};

// True when the address is one of the program's command links (its scheme,
// the text before the first ":", is exactly "zorv"): such an address is never
// loaded.
bool isCommandLink(const QString& address);

// The read mark the address asks for; nothing when it is no read-mark link or
// a field does not convert. "True" in the fourth field gives every post of
// the thread; otherwise the named author's posts (with the starter's when
// the last field says so).
std::optional<ReadMark> parse(const QString& address);

// The fields after the post number: "THREAD|NAME|ALL|WITHSTARTER/".
// starter is the thread's starter, the name a starter's view travels as.
QString viewFields(const PostView& view, const QString& starter);

// The whole link for a post of a view.
QString build(qint64 postId, const PostView& view, const QString& starter);

// A name as it travels in the link: UTF-8 percent-encoded like JavaScript's
// encodeURIComponent, so it holds none of the link's separators and no
// character that needs escaping in a script string.
QString encodeName(const QString& name);

} // namespace ReadMarkLink
