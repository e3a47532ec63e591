#include "forum/PageDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace PageDecoder {

namespace {

const char kDefaultCharset[] = "GB18030";

QByteArray charsetAfter(const QByteArray& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:\\-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Pages that call themselves GB2312 or GBK are written by tools that use the
// whole GBK range; browsers read all of them as GB18030, its superset.
QByteArray canonical(const QByteArray& charset)
{
    const QByteArray name = charset.toLower();
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936" ||
        name == "windows-936" || name == "euc-cn" || name == "csgb2312")
        return kDefaultCharset;
    return name;
}

bool isGbkFamily(const QByteArray& charset)
{
    return canonical(charset) == kDefaultCharset || charset.toLower() == "gb18030";
}

bool isUtf8(const QByteArray& charset)
{
    const QByteArray name = charset.toLower();
    return name == "utf-8" || name == "utf8";
}

bool hasNonAscii(const QByteArray& body)
{
    return std::any_of(body.cbegin(), body.cend(), [](char c) { return (c & 0x80) != 0; });
}

// The text when every byte decodes in that charset, else nothing.
std::optional<QString> decodeStrictly(const QByteArray& body, const char* charset)
{
    QStringDecoder decoder(charset, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Pages are sometimes saved in another charset than the one they name. Chinese
// text in GBK is never valid UTF-8, so a page labelled GBK whose bytes are all
// valid UTF-8 (and not plain ASCII, which reads the same either way) was
// written as UTF-8; a page labelled UTF-8 whose bytes are not is read as GBK
// when they are valid GBK.
std::optional<QString> decodeMislabelled(const QByteArray& body, const QByteArray& charset)
{
    if (isGbkFamily(charset) && hasNonAscii(body))
        return decodeStrictly(body, "UTF-8");
    if (isUtf8(charset) && !decodeStrictly(body, "UTF-8"))
        return decodeStrictly(body, kDefaultCharset);
    return std::nullopt;
}

} // namespace

QByteArray charsetOfContentType(const QByteArray& contentType)
{
    return charsetAfter(contentType);
}

QByteArray charsetOfMeta(const QByteArray& body)
{
    // Browsers look for the meta tag in the first 1024 bytes; pages of the
    // forum put a long head before it, so look a little further.
    const QByteArray head = body.left(4096);
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? charsetAfter(match.captured(0).toLatin1()) : QByteArray();
}

QString decode(const QByteArray& body, const QByteArray& contentType)
{
    // A byte order mark outranks every label.
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    for (const QByteArray& charset : {charsetOfContentType(contentType), charsetOfMeta(body)}) {
        if (charset.isEmpty())
            continue;
        if (const std::optional<QString> text = decodeMislabelled(body, charset))
            return *text;
        // Constructed by name: ICU knows GB18030, the built-in table does not.
        QStringDecoder decoder(canonical(charset).constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    if (const std::optional<QString> text = decodeMislabelled(body, kDefaultCharset))
        return *text;
    QStringDecoder fallback(kDefaultCharset);
    return fallback.decode(body);
}

} // namespace PageDecoder
