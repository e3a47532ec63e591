#include "viewer/PictureSchemeHandler.h"

#include "reader/PictureAddress.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

void PictureSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString address = PictureAddress::fromLocal(job->requestUrl());
    if (address.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const std::optional<StoredPicture> picture = mSource ? mSource(address) : std::nullopt;
    if (picture) {
        auto* bytes = new QBuffer(job);
        bytes->setData(picture->bytes);
        job->reply(picture->type.toLatin1(), bytes);
        return;
    }
    // The web is asked only when the user allowed it; the viewer's guard
    // sees that request like any other.
    if (mWebPictures)
        job->redirect(QUrl(address));
    else
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}
