#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a page into text: by the charset the server names in its
// Content-Type header, else by the one the page names in a meta tag, else as
// GB18030 (the forum's pages are GBK, which GB18030 contains). A page whose
// bytes cannot be in the charset it names, but are in the other of UTF-8 and
// GBK, is read in that one.
namespace PageDecoder {

// The charset named in a Content-Type value ("text/html; charset=gbk"), or "".
QByteArray charsetOfContentType(const QByteArray& contentType);
// The charset named by a meta tag near the top of the page, or "".
QByteArray charsetOfMeta(const QByteArray& body);
QString decode(const QByteArray& body, const QByteArray& contentType);

} // namespace PageDecoder
