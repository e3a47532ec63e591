#include "net/PictureFetch.h"

#include "html/WebAddress.h"
#include "net/HttpAnswer.h"
#include "net/PictureBudget.h"
#include "net/PictureType.h"
#include "net/PlainHost.h"
#include "net/UserAgent.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {

// Bytes the network may hold for a picture before it is read: a server that
// sends without end must not fill the memory faster than it is read, and a
// picture waiting for the budget holds no more than this.
constexpr qint64 kReadBuffer = 256 * 1024;

bool isPictureType(const QString& contentType)
{
    return HttpAnswer::mediaType(contentType).startsWith(QLatin1String("image/"));
}

QString notAWebAddress()
{
    return QCoreApplication::translate("PictureFetch", "图片地址转向了不是网址的地方，已拒绝");
}

QString tooLarge()
{
    return QCoreApplication::translate("PictureFetch", "图片大于 %1 MB")
        .arg(PictureFetch::kMaximumBytes / (1024 * 1024));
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
        timeOut(QCoreApplication::translate("PictureFetch", "图片在 %1 秒内没有下载完")
                    .arg(mLimits.deadlineMs / 1000.0));
    });
    mSilence.setSingleShot(true);
    connect(&mSilence, &QTimer::timeout, this, [this] {
        timeOut(QCoreApplication::translate("PictureFetch", "图片服务器 %1 秒没有回应")
                    .arg(mLimits.timeoutMs / 1000.0));
    });
}

PictureFetch::~PictureFetch()
{
    abort();
}

void PictureFetch::start()
{
    if (mBudget) {
        mBudget->join(this);
        connect(mBudget, &PictureBudget::freed, this, &PictureFetch::onBudgetFreed);
    }
    // However slowly the bytes trickle in, a picture gets the time of a page.
    mDeadline.start(mLimits.deadlineMs);
    QTimer::singleShot(0, this, [this] {
        if (!mDone)
            ask(mSource.isEmpty() ? QUrl(mResult.address) : mSource);
    });
}

void PictureFetch::abort()
{
    // A fetch that ended gave back its bytes then.
    if (!mDone)
        end();
}

void PictureFetch::end()
{
    mDone = true;
    mDeadline.stop();
    mSilence.stop();
    dropReply();
    dropPieces();
    if (mBudget)
        mBudget->leave(this);
}

void PictureFetch::ask(const QUrl& address)
{
    mCurrent = address;
    if (!isWebAddress(address.toString(QUrl::FullyEncoded)))
        return finish(notAWebAddress());
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, browserUserAgent());
    request.setRawHeader("Accept", "image/webp,image/png,image/*;q=0.8,*/*;q=0.5");
    // Bytes as they are sent: a compressed answer could grow past every
    // bound while it is expanded, before a byte of it is read here.
    request.setRawHeader("Accept-Encoding", "identity");
    // Only a web page is named: the encoded form holds no line breaks.
    if (isWebAddress(mReferer.toString(QUrl::FullyEncoded)))
        request.setRawHeader("Referer", mReferer.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment));
    // HTTP/1.1, where the network holds back as long as the bytes read are
    // not taken (kReadBuffer).
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Each redirect is looked at here, and its address checked like the first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    mGuard.check(request, this, [this](const AddressGuard::Target& target) { send(target); });
}

void PictureFetch::send(const AddressGuard::Target& target)
{
    if (mDone)
        return;
    if (target.refused)
        return finish(AddressGuard::refusalText(), true);
    if (!target.failure.isEmpty())
        return finish(target.failure);
    mRefusal.clear();
    mReplyFinished = false;
    mReply = mManager.get(target.request);
    mReply->setReadBufferSize(kReadBuffer);
    connect(mReply, &QNetworkReply::metaDataChanged, this, &PictureFetch::onMetaData);
    connect(mReply, &QNetworkReply::readyRead, this, &PictureFetch::onReadyRead);
    connect(mReply, &QNetworkReply::finished, this, &PictureFetch::onFinished);
    connect(mReply, &QNetworkReply::downloadProgress, this, [this] {
        if (!mWaiting)
            mSilence.start(mLimits.timeoutMs);
    });
    mSilence.start(mLimits.timeoutMs);
}

void PictureFetch::refuse(const QString& reason)
{
    if (!mRefusal.isEmpty())
        return;
    mRefusal = reason;
    if (mReply && !mReply->isFinished())
        mReply->abort();
}

void PictureFetch::timeOut(const QString& reason)
{
    if (mDone || !mRefusal.isEmpty())
        return;
    mResult.timedOut = true;
    mResult.silentHost = plainHost(mCurrent);
    refuse(reason);
    // A lookup may still be on its way, or the reply ended while it waited
    // for the budget; the picture ends now all the same.
    if (!mDone)
        finish(mRefusal);
}

void PictureFetch::onMetaData()
{
    mSilence.start(mLimits.timeoutMs);
    // What will not be a picture, or is too large, is not read at all.
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect, followed once it ends
    const QString contentType = mReply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QByteArray encoding = mReply->rawHeader("Content-Encoding").trimmed().toLower();
    if (status < 400 && !isPictureType(contentType))
        refuse(QCoreApplication::translate("PictureFetch", "服务器送回的不是图片（内容类型 %1）")
                   .arg(contentType.isEmpty() ? QCoreApplication::translate("PictureFetch", "未知")
                                              : contentType));
    else if (status < 400 && !encoding.isEmpty() && encoding != "identity")
        refuse(
            QCoreApplication::translate("PictureFetch", "服务器把图片压缩编码（%1）后送来，未下载")
                .arg(QString::fromLatin1(encoding).left(40)));
    else if (mReply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaximumBytes)
        refuse(tooLarge());
}

void PictureFetch::onReadyRead()
{
    if (!mRefusal.isEmpty() || !mReply || mWaiting)
        return;
    mSilence.start(mLimits.timeoutMs);
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        mReply->skip(mReply->bytesAvailable()); // a redirect's own page is of no use
        return;
    }
    readAllowed();
}

bool PictureFetch::readAllowed()
{
    while (mReply->bytesAvailable() > 0 && mRead <= kMaximumBytes) {
        const qint64 wanted = std::min(mReply->bytesAvailable(), kMaximumBytes + 1 - mRead);
        const qint64 granted = mBudget ? mBudget->take(this, wanted) : wanted;
        if (granted <= 0) {
            if (!mWaiting) {
                mWaiting = true;
                pauseClocks();
            }
            return false;
        }
        // Pieces of up to kReadBuffer, joined once whole: one growing array
        // would take up to twice its bytes while it is copied to a larger
        // one, and many small reads must not make many small pieces.
        const QByteArray read = mReply->read(granted);
        if (!mPieces.isEmpty() && mPieces.constLast().size() + read.size() <= kReadBuffer)
            mPieces.last() += read;
        else
            mPieces.append(read);
        mRead += read.size();
    }
    if (mWaiting) {
        mWaiting = false;
        resumeClocks();
    }
    if (mRead > kMaximumBytes)
        refuse(tooLarge()); // ends the reply; nothing more is read
    return true;
}

void PictureFetch::onBudgetFreed()
{
    if (!mWaiting || mDone || !mReply)
        return;
    if (readAllowed() && mReplyFinished)
        complete();
}

void PictureFetch::pauseClocks()
{
    mSilence.stop();
    if (mDeadline.isActive()) {
        mDeadlineLeftMs = std::max(1, mDeadline.remainingTime());
        mDeadline.stop();
    }
}

void PictureFetch::resumeClocks()
{
    if (mReply && !mReplyFinished)
        mSilence.start(mLimits.timeoutMs);
    if (mDeadlineLeftMs > 0) {
        mDeadline.start(mDeadlineLeftMs);
        mDeadlineLeftMs = 0;
    }
}

QString PictureFetch::failureOfReply() const
{
    if (!mRefusal.isEmpty())
        return mRefusal;
    if (const QString status = HttpAnswer::statusFailure(*mReply); !status.isEmpty())
        return status;
    if (mReply->error() != QNetworkReply::NoError)
        return mReply->errorString();
    if (PictureType::of(mResult.bytes).isEmpty())
        return QCoreApplication::translate("PictureFetch",
                                           "内容不是 PNG、JPEG、GIF、WebP 或 BMP 图片");
    return PictureType::sizeProblem(mResult.bytes);
}

void PictureFetch::onFinished()
{
    if (mDone || !mReply)
        return;
    mSilence.stop();
    mReplyFinished = true;
    const int status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    mResult.status = status;
    mResult.retryAfter = mReply->rawHeader("Retry-After");
    if (mRefusal.isEmpty() && status >= 300 && status < 400 && status != 304) {
        const QUrl target = mReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        dropReply();
        return follow(target);
    }
    if (mRefusal.isEmpty() && mReply->error() == QNetworkReply::TimeoutError) {
        mResult.timedOut = true;
        mResult.silentHost = plainHost(mCurrent);
    }
    // What is left in the reply is read first, when the budget lets it.
    if (mRefusal.isEmpty() && (mWaiting || !readAllowed()))
        return;
    complete();
}

void PictureFetch::complete()
{
    if (mDone || !mReply)
        return;
    if (mRefusal.isEmpty()) {
        mResult.bytes.reserve(mRead);
        for (const QByteArray& piece : std::as_const(mPieces))
            mResult.bytes += piece;
    }
    dropPieces();
    const QString failure = failureOfReply();
    dropReply();
    finish(failure);
}

void PictureFetch::follow(const QUrl& target)
{
    if (target.isEmpty())
        return finish(
            QCoreApplication::translate("PictureFetch", "图片地址转向了别处，却没有说转向哪里"));
    if (++mRedirects > kMaximumRedirects)
        return finish(QCoreApplication::translate("PictureFetch", "图片地址转向超过 %1 次")
                          .arg(kMaximumRedirects));
    // A relative target is read against the address as named, not against
    // the address that was connected to.
    const QUrl next = mCurrent.resolved(target);
    dropPieces();
    ask(next);
}

void PictureFetch::finish(const QString& failure, bool refused)
{
    if (mDone)
        return;
    end();
    mResult.failure = failure;
    mResult.refused = refused;
    if (!failure.isEmpty())
        mResult.bytes.clear();
    mResult.type = failure.isEmpty() ? PictureType::of(mResult.bytes) : QString();
    emit finished(mResult);
}

void PictureFetch::dropPieces()
{
    mPieces.clear();
    mRead = 0;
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
