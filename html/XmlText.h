#pragma once

#include <QString>
#include <QStringView>

// Text made fit for an XML document: what XML cannot hold at all (most
// control characters, lone surrogates, U+FFFE and U+FFFF) is left out, and so
// are the C1 controls and DEL, which no post means to show.
namespace XmlText {

// Whether a character of the Basic Multilingual Plane, not a surrogate, may
// stand in an exported text.
bool isAllowed(QChar c);
// The text without the characters isAllowed refuses and without lone
// surrogates.
QString printable(QStringView text);
// printable text with "&", "<" and ">" as references, for element content.
QString escaped(QStringView text);
// The same for an attribute value between double quotes: '"' too.
QString escapedAttribute(QStringView text);

} // namespace XmlText
