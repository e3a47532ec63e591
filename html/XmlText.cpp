/*
 * Filters text down to what an XML document may hold, then turns markup characters into
 * references. Both escaping functions share one helper that filters first, so callers need not.
 * Escape a text only once: a second pass turns "&amp;" into "&amp;amp;".
 */
#include "html/XmlText.h"

namespace XmlText {

namespace {

QString escapedText(QStringView text, bool inAttribute)
{
    const QString plain = printable(text);
    QString out;
    out.reserve(plain.size() + plain.size() / 8);
    for (const QChar c : plain) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (inAttribute && c == u'"')
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

} // namespace

bool isAllowed(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return true;
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return false;
    // One QChar cannot show whether its partner is there, so surrogates are refused here and
    // printable handles pairs before asking.
    return !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
}

QString printable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The inner ++i steps past the low half; a high surrogate without one falls through and is
        // dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (isAllowed(c)) {
            out += c;
        }
    }
    return out;
}

QString escaped(QStringView text)
{
    return escapedText(text, false);
}

QString escapedAttribute(QStringView text)
{
    return escapedText(text, true);
}

} // namespace XmlText
