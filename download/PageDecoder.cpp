#include "download/PageDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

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
        // Constructed by name: ICU knows GB18030, the built-in table does not.
        QStringDecoder decoder(canonical(charset).constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder fallback(kDefaultCharset);
    return fallback.decode(body);
}

} // namespace PageDecoder
