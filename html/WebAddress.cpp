/*
 * Reduces an attribute's value to the address a browser would read, then judges that reading, not
 * the raw text, by its scheme and host.
 */
#include "html/WebAddress.h"

#include <QUrl>

QString addressAsRead(QStringView value)
{
    QString address;
    address.reserve(value.size());
    for (const QChar c : value) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            address += c;
    }
    qsizetype start = 0;
    qsizetype end = address.size();
    while (start < end && address.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && address.at(end - 1).unicode() <= 0x20)
        --end;
    return start == 0 && end == address.size() ? address : address.mid(start, end - start);
}

bool isWebAddress(QStringView address)
{
    using namespace Qt::Literals::StringLiterals;
    const QString read = addressAsRead(address);
    // Most values that are no web address end here, without being parsed.
    if (!read.startsWith("http://"_L1, Qt::CaseInsensitive) &&
        !read.startsWith("https://"_L1, Qt::CaseInsensitive))
        return false;
    const QUrl url(read);
    return url.isValid() && !url.host().isEmpty();
}
