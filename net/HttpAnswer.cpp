/*
 * Turns a Content-Type value into a bare media type and an HTTP error status into a message.
 */
#include "net/HttpAnswer.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace HttpAnswer {

QString mediaType(const QString& contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

QString statusFailure(const QNetworkReply& reply)
{
    // A reply that got no HTTP status reads as 0 here and so gives the empty string, leaving
    // network errors to the caller.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 400)
        return QString();
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return QCoreApplication::translate("HttpAnswer", "服务器回答 HTTP %1 %2")
        .arg(status)
        .arg(phrase)
        .trimmed();
}

} // namespace HttpAnswer
