#include "viewer/PostWindowSchemeHandler.h"

#include "reader/PostWindow.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>

void PostWindowSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // Six digits at most: a position or count beyond them is none of a
    // view's, and no number of the request can overflow.
    static const QRegularExpression request(
        QStringLiteral("^([0-9a-f]{32})/([0-9]{1,6})/([0-9]{1,6})$"));
    const QUrl url = job->requestUrl();
    const QRegularExpressionMatch parts =
        url.scheme() == PostWindow::kScheme && !url.hasQuery() && !url.hasFragment()
            ? request.match(url.path(QUrl::FullyEncoded))
            : QRegularExpressionMatch();
    QString html;
    if (job->requestMethod() != QByteArrayLiteral("GET") || !parts.hasMatch() || !mWindow ||
        parts.captured(1) != mWindow->token() ||
        !mWindow->blocks(parts.captured(2).toInt(), parts.captured(3).toInt(), &html)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* reply = new QBuffer(job);
    reply->setData(html.toUtf8());
    job->reply(QByteArrayLiteral("text/html; charset=utf-8"), reply);
}
