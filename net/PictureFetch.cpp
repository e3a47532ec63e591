#include "net/PictureFetch.h"

#include "net/PictureType.h"
#include "net/UserAgent.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Bytes the network may hold for a picture before it is read: a server that
// sends without end must not fill the memory faster than it is read.
constexpr qint64 kReadBuffer = 256 * 1024;

bool isPictureType(const QString& contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0)
        .trimmed()
        .toLower()
        .startsWith(QLatin1String("image/"));
}

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString notAWebAddress()
{
    return QStringLiteral("图片地址转向了不是网址的地方，已拒绝");
}

QString tooLarge()
{
    return QStringLiteral("图片大于 %1 MB").arg(PictureFetch::kMaximumBytes / (1024 * 1024));
}

} // namespace

PictureFetch::PictureFetch(QNetworkAccessManager& manager, HostLookup& lookup,
                           const QString& address, const QUrl& pageAddress, const Limits& limits,
                           QObject* parent)
    : QObject(parent), mManager(manager), mGuard(manager, lookup, pageAddress), mLimits(limits)
{
    mResult.address = address;
    mDeadline.setSingleShot(true);
    connect(&mDeadline, &QTimer::timeout, this, [this] {
        refuse(QStringLiteral("图片在 %1 秒内没有下载完").arg(mLimits.deadlineMs / 1000.0));
        // A lookup may still be on its way; the picture ends now all the same.
        if (!mReply)
            finish(mRefusal);
    });
}

PictureFetch::~PictureFetch()
{
    mDone = true;
    dropReply();
}

void PictureFetch::start()
{
    // However slowly the bytes trickle in, a picture gets the time of a page.
    mDeadline.start(mLimits.deadlineMs);
    QTimer::singleShot(0, this, [this] {
        if (!mDone)
            ask(QUrl(mResult.address));
    });
}

void PictureFetch::abort()
{
    mDone = true;
    mDeadline.stop();
    dropReply();
}

void PictureFetch::ask(const QUrl& address)
{
    mCurrent = address;
    if (!isWebAddress(address))
        return finish(notAWebAddress());
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, browserUserAgent());
    request.setRawHeader("Accept", "image/webp,image/png,image/*;q=0.8,*/*;q=0.5");
    // Each redirect is looked at here, and its address checked like the first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(mLimits.timeoutMs);
    mGuard.check(request, this, [this](const AddressGuard::Target& target) { send(target); });
}

void PictureFetch::send(const AddressGuard::Target& target)
{
    if (mDone)
        return;
    if (target.refused)
        return finish(AddressGuard::kRefusal, true);
    if (!target.failure.isEmpty())
        return finish(target.failure);
    mRefusal.clear();
    mReply = mManager.get(target.request);
    mReply->setReadBufferSize(kReadBuffer);
    connect(mReply, &QNetworkReply::metaDataChanged, this, &PictureFetch::onMetaData);
    connect(mReply, &QNetworkReply::readyRead, this, &PictureFetch::onReadyRead);
    connect(mReply, &QNetworkReply::finished, this, &PictureFetch::onFinished);
}

void PictureFetch::refuse(const QString& reason)
{
    if (!mRefusal.isEmpty())
        return;
    mRefusal = reason;
    if (mReply)
        mReply->abort();
}

void PictureFetch::onMetaData()
{
    // What will not be a picture, or is too large, is not read at all.
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect, followed once it ends
    const QString contentType = mReply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (status < 400 && !isPictureType(contentType))
        refuse(QStringLiteral("服务器送回的不是图片（内容类型 %1）")
                   .arg(contentType.isEmpty() ? QStringLiteral("未知") : contentType));
    else if (mReply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaximumBytes)
        refuse(tooLarge());
}

void PictureFetch::onReadyRead()
{
    if (!mRefusal.isEmpty())
        return;
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        mReply->skip(mReply->bytesAvailable()); // a redirect's own page is of no use
        return;
    }
    mResult.bytes += mReply->read(kMaximumBytes + 1 - mResult.bytes.size());
    if (mResult.bytes.size() > kMaximumBytes)
        refuse(tooLarge());
}

QString PictureFetch::failureOfReply() const
{
    if (!mRefusal.isEmpty())
        return mRefusal;
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString phrase =
            mReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("服务器回答 HTTP %1 %2").arg(status).arg(phrase).trimmed();
    }
    if (mReply->error() != QNetworkReply::NoError)
        return mReply->errorString();
    if (PictureType::of(mResult.bytes).isEmpty())
        return QStringLiteral("内容不是 PNG、JPEG、GIF、WebP 或 BMP 图片");
    return QString();
}

void PictureFetch::onFinished()
{
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (mRefusal.isEmpty() && status >= 300 && status < 400 && status != 304) {
        const QUrl target = mReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        dropReply();
        return follow(target);
    }
    if (mRefusal.isEmpty() && mResult.bytes.size() <= kMaximumBytes)
        mResult.bytes += mReply->read(kMaximumBytes + 1 - mResult.bytes.size());
    if (mRefusal.isEmpty() && mResult.bytes.size() > kMaximumBytes)
        mRefusal = tooLarge();
    const QString failure = failureOfReply();
    dropReply();
    finish(failure);
}

void PictureFetch::follow(const QUrl& target)
{
    if (target.isEmpty())
        return finish(QStringLiteral("图片地址转向了别处，却没有说转向哪里"));
    if (++mRedirects > kMaximumRedirects)
        return finish(QStringLiteral("图片地址转向超过 %1 次").arg(kMaximumRedirects));
    // A relative target is read against the address as named, not against
    // the address that was connected to.
    const QUrl next = mCurrent.resolved(target);
    if (!isWebAddress(next))
        return finish(notAWebAddress());
    mResult.bytes.clear();
    ask(next);
}

void PictureFetch::finish(const QString& failure, bool refused)
{
    if (mDone)
        return;
    mDone = true;
    mDeadline.stop();
    dropReply();
    mResult.failure = failure;
    mResult.refused = refused;
    if (!failure.isEmpty())
        mResult.bytes.clear();
    mResult.type = failure.isEmpty() ? PictureType::of(mResult.bytes) : QString();
    emit finished(mResult);
}

void PictureFetch::dropReply()
{
    if (QNetworkReply* reply = mReply.data()) {
        mReply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
