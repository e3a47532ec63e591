/*
 * Turns a page's local picture address back into the real one and answers the request from one of
 * two places. The source is asked first, and what it holds is checked for size before it is sent.
 * Only when it has nothing, and web pictures are allowed, does a PictureFetch take over and answer
 * later.
 */
#include "viewer/PictureSchemeHandler.h"

#include "net/EnvironmentProxyFactory.h"
#include "net/PictureFetch.h"
#include "net/PictureType.h"
#include "forum/PictureAddress.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>

namespace {

// Answers the job with the picture's bytes; the job owns them.
void replyWith(QWebEngineUrlRequestJob* job, const QString& type, const QByteArray& picture)
{
    // The reply is read after this function returns, so the buffer has to live as long as the job.
    auto* bytes = new QBuffer(job);
    bytes->setData(picture);
    job->reply(type.toLatin1(), bytes);
}

} // namespace

PictureSchemeHandler::PictureSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      mOwnBudget(PictureBudget::kDefaultTotal, PictureFetch::kMaximumBytes + 1)
{
    // The network manager takes ownership of the factory.
    mNetwork.setProxyFactory(new EnvironmentProxyFactory);
}

void PictureSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString address = PictureAddress::fromLocal(job->requestUrl());
    if (address.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // Without a source, each picture counts as one the library lacks.
    const std::optional<StoredPicture> picture = mSource ? mSource(address) : std::nullopt;
    if (picture) {
        if (!PictureType::sizeProblem(picture->bytes).isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        replyWith(job, picture->type, picture->bytes);
        return;
    }
    if (mWebPictures)
        fetchFromWeb(job, address);
    else
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

void PictureSchemeHandler::fetchFromWeb(QWebEngineUrlRequestJob* job, const QString& address)
{
    // The fetch is the job's: a page that goes away takes it along.
    auto* fetch = new PictureFetch(mNetwork, mLookup, address, QUrl(), {}, job);
    // The budget in force now is the one used; it must be set before start.
    fetch->setBudget(mBudget);
    connect(fetch, &PictureFetch::finished, job,
            [job = QPointer(job), fetch](const PictureFetchResult& result) {
                // The fetch is still sending its signal here, so it cannot be deleted at once.
                fetch->deleteLater();
                if (!job)
                    return;
                if (!result.failure.isEmpty()) {
                    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                    return;
                }
                replyWith(job, result.type, result.bytes);
            });
    fetch->start();
}
