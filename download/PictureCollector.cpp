#include "download/PictureCollector.h"

#include "download/EnvironmentProxyFactory.h"
#include "download/PictureType.h"
#include "reader/PictureAddress.h"
#include "reader/PostBody.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

namespace {

bool isPictureType(const QString& contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0)
        .trimmed()
        .toLower()
        .startsWith(QLatin1String("image/"));
}

QString redirectRefusal(const QUrl& target)
{
    if (target.isEmpty())
        return QStringLiteral("图片地址转向了不是网址的地方，已拒绝");
    return QStringLiteral("图片地址转向了不是网址的地方（%1），已拒绝").arg(target.toString());
}

} // namespace

PictureCollector::PictureCollector(Library& library, const ThreadDownload::Options& options,
                                   QObject* parent)
    : QObject(parent), mLibrary(&library), mOptions(options)
{
    mOwnManager.setProxyFactory(new EnvironmentProxyFactory);
    if (options.network)
        mManager = options.network;
    else if (options.proxy)
        mOwnManager.setProxy(*options.proxy);
    connect(&library, &QObject::destroyed, this, &PictureCollector::stop);
    // Outcomes are written a few at a time: each write of the file costs a
    // sync that the page download would wait for.
    mFlush.setSingleShot(true);
    mFlush.setInterval(250);
    connect(&mFlush, &QTimer::timeout, this, &PictureCollector::flush);
}

PictureCollector::~PictureCollector()
{
    stop();
}

void PictureCollector::followLibrary()
{
    if (mLibrary)
        connect(mLibrary, &Library::postsStored, this,
                [this](qint32 threadId, int) { collectThread(threadId); });
}

void PictureCollector::collectThread(qint32 threadId)
{
    if (!mLibrary)
        return;
    PictureStore store(*mLibrary);
    qint64 last = 0;
    const auto bodies = store.bodiesWithPictures(threadId, mScanned.value(threadId, 0), &last);
    if (!bodies.ok())
        return;
    QStringList addresses;
    QSet<QString> found;
    for (const PostBodyRow& row : bodies.value) {
        for (const QString& address : PostBody::pictures(row.bodyHtml)) {
            if (!found.contains(address)) {
                found.insert(address);
                addresses.append(address);
            }
        }
    }
    // A library that may not be written keeps nothing; it is looked at again
    // next time.
    if (!store.noteUses(threadId, addresses).ok())
        return;
    mScanned.insert(threadId, last);
    const StoreResult<QStringList> wanted = store.unfetched(threadId);
    if (wanted.ok())
        enqueue(wanted.value);
}

void PictureCollector::collectLibrary()
{
    if (!mLibrary)
        return;
    const StoreResult<QList<ThreadSummary>> threads = mLibrary->threads();
    for (const ThreadSummary& thread : threads.value) {
        mScanned.remove(thread.thread.id);
        collectThread(thread.thread.id);
    }
    const StoreResult<QStringList> wanted = PictureStore(*mLibrary).unfetched();
    if (wanted.ok())
        enqueue(wanted.value);
}

void PictureCollector::endRun()
{
    mScanned.clear();
    // What waits or is on its way stays known, so that it is not fetched twice.
    QSet<QString> current(mQueue.cbegin(), mQueue.cend());
    for (const Transfer& transfer : std::as_const(mTransfers))
        current.insert(transfer.address);
    mSeen = current;
}

void PictureCollector::stop()
{
    const bool wasBusy = isBusy();
    mQueue.clear();
    mFlush.stop();
    mOutcomes.clear();
    const auto replies = mTransfers.keys();
    mTransfers.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (wasBusy)
        emit pendingChanged(0);
}

void PictureCollector::enqueue(const QStringList& addresses)
{
    const int before = pending();
    for (const QString& address : addresses) {
        if (mSeen.contains(address))
            continue;
        mSeen.insert(address);
        mQueue.enqueue(address);
    }
    if (pending() != before)
        emit pendingChanged(pending());
    startNext();
}

void PictureCollector::startNext()
{
    while (!mQueue.isEmpty() && mTransfers.size() < kConnections && mLibrary)
        start(mQueue.dequeue());
}

void PictureCollector::start(const QString& address)
{
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, PageFetcher::userAgent());
    request.setRawHeader("Accept", "image/webp,image/png,image/*;q=0.8,*/*;q=0.5");
    request.setMaximumRedirectsAllowed(10);
    // Each redirect is looked at: one to anything but the web is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(mOptions.timeoutMs);
    QNetworkReply* reply = mManager->get(request);
    mTransfers.insert(reply, Transfer{address, {}, {}});
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (PictureAddress::isFetchable(reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            refuse(reply, redirectRefusal(target));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // However slowly the bytes trickle in, a picture gets the time of a page.
    QTimer::singleShot(mOptions.deadlineMs, reply, [self = QPointer(this), reply] {
        if (self)
            self->refuse(
                reply,
                QStringLiteral("图片在 %1 秒内没有下载完").arg(self->mOptions.deadlineMs / 1000.0));
    });
}

void PictureCollector::refuse(QNetworkReply* reply, const QString& reason)
{
    const auto transfer = mTransfers.find(reply);
    if (transfer == mTransfers.end() || !transfer->refusal.isEmpty())
        return;
    transfer->refusal = reason;
    reply->abort();
}

void PictureCollector::onMetaData(QNetworkReply* reply)
{
    // What will not be a picture, or is too large, is not read at all.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect, looked at on its own
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (status < 400 && !isPictureType(contentType))
        refuse(reply, QStringLiteral("服务器送回的不是图片（内容类型 %1）")
                          .arg(contentType.isEmpty() ? QStringLiteral("未知") : contentType));
    else if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaximumBytes)
        refuse(reply, QStringLiteral("图片大于 %1 MB").arg(kMaximumBytes / (1024 * 1024)));
}

void PictureCollector::onReadyRead(QNetworkReply* reply)
{
    const auto transfer = mTransfers.find(reply);
    if (transfer == mTransfers.end() || !transfer->refusal.isEmpty())
        return;
    transfer->bytes += reply->read(kMaximumBytes + 1 - transfer->bytes.size());
    if (transfer->bytes.size() > kMaximumBytes)
        refuse(reply, QStringLiteral("图片大于 %1 MB").arg(kMaximumBytes / (1024 * 1024)));
}

QString PictureCollector::failureOf(QNetworkReply* reply, const Transfer& transfer) const
{
    if (!transfer.refusal.isEmpty())
        return transfer.refusal;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("服务器回答 HTTP %1 %2").arg(status).arg(phrase).trimmed();
    }
    // The network access itself refuses a redirect to a scheme it does not
    // know (file:, data: …) before asking.
    if (reply->error() == QNetworkReply::ProtocolUnknownError)
        return redirectRefusal(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (PictureType::of(transfer.bytes).isEmpty())
        return QStringLiteral("内容不是 PNG、JPEG、GIF、WebP 或 BMP 图片");
    return QString();
}

void PictureCollector::onFinished(QNetworkReply* reply)
{
    const auto found = mTransfers.find(reply);
    if (found == mTransfers.end())
        return;
    Transfer transfer = *found;
    mTransfers.erase(found);
    reply->disconnect(this);
    reply->deleteLater();
    if (transfer.refusal.isEmpty())
        transfer.bytes += reply->read(kMaximumBytes + 1 - transfer.bytes.size());
    const QString failure = failureOf(reply, transfer);
    mOutcomes.append({transfer.address, PictureType::of(transfer.bytes), transfer.bytes, failure});
    startNext();
    if (mQueue.isEmpty() && mTransfers.isEmpty())
        flush();
    else if (!mFlush.isActive())
        mFlush.start();
}

void PictureCollector::flush()
{
    mFlush.stop();
    const QList<PictureOutcome> outcomes = std::exchange(mOutcomes, {});
    if (!mLibrary)
        return;
    const StoreError error = PictureStore(*mLibrary).record(outcomes);
    for (const PictureOutcome& outcome : outcomes) {
        const QString reason = error.ok() ? outcome.failure : error.message;
        if (reason.isEmpty()) {
            ++mStored;
            emit pictureStored(outcome.address);
        } else {
            ++mFailed;
            emit pictureFailed(outcome.address, reason);
        }
    }
    emit pendingChanged(pending());
    if (!isBusy())
        emit idle();
}