#include "viewer/PictureSchemeHandler.h"

#include "net/EnvironmentProxyFactory.h"
#include "net/PictureFetch.h"
#include "net/PictureType.h"
#include "reader/PictureAddress.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>

PictureSchemeHandler::PictureSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      mBudget(PictureBudget::kDefaultTotal, PictureFetch::kMaximumBytes + 1)
{
    mNetwork.setProxyFactory(new EnvironmentProxyFactory);
}

void PictureSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString address = PictureAddress::fromLocal(job->requestUrl());
    if (address.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const std::optional<StoredPicture> picture = mSource ? mSource(address) : std::nullopt;
    if (picture) {
        if (!PictureType::sizeProblem(picture->bytes).isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto* bytes = new QBuffer(job);
        bytes->setData(picture->bytes);
        job->reply(picture->type.toLatin1(), bytes);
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
    fetch->setBudget(&mBudget);
    connect(fetch, &PictureFetch::finished, job,
            [job = QPointer(job), fetch](const PictureFetchResult& result) {
                fetch->deleteLater();
                if (!job)
                    return;
                if (!result.failure.isEmpty()) {
                    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                    return;
                }
                auto* bytes = new QBuffer(job);
                bytes->setData(result.bytes);
                job->reply(result.type.toLatin1(), bytes);
            });
    fetch->start();
}
