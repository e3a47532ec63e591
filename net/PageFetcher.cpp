/*
 * Downloads one page at a time for the caller, parses it on a pool thread and reports the outcome
 * by signal. fetch starts a request or takes over one begun by prefetch; the reply ends in
 * onFinished, which judges it and hands a parse to report, and onParsed then publishes the
 * document. mReply is the current request and mAhead holds the early ones. mFetchNumber goes up
 * with each fetch and stop, which is how a parse that is no longer wanted gets ignored. fetchData
 * takes the same path but ends with the raw bytes.
 */
#include "net/PageFetcher.h"

#include "forum/PageDecoder.h"
#include "forum/PageLayout.h"
#include "net/AddressGuard.h"
#include "net/EnvironmentProxyFactory.h"
#include "net/HttpAnswer.h"
#include "net/UserAgent.h"
#include "store/PostText.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Marks a reply whose redirect was refused for leading to this machine or
// the reader's network.
constexpr char kRefusedRedirect[] = "velmoraRefusedRedirect";
// Marks a reply whose redirect was refused for leaving https for an address
// that is not.
constexpr char kInsecureRedirect[] = "velmoraInsecureRedirect";

// Only the first byte that is not blank decides, and only within the first 512 bytes; a body that
// starts with more blanks than that counts as no markup.
bool looksLikeHtml(const QByteArray& body)
{
    for (char c : body.left(512)) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<' || c == '\xEF'; // markup, or a byte order mark before it
    }
    return false;
}

bool isHtmlType(const QString& contentType)
{
    const QString type = HttpAnswer::mediaType(contentType);
    return type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml");
}

// Why an answer's body is no page, or "".
QString notAPage(const QByteArray& body, const QString& contentType)
{
    if (body.trimmed().isEmpty())
        return QCoreApplication::translate("PageFetcher", "服务器送回的页面是空的");
    // The bytes are looked at only when the server names no type. A stated type is taken at its
    // word, so markup sent as text/plain is refused.
    if (contentType.isEmpty() ? !looksLikeHtml(body) : !isHtmlType(contentType))
        return QCoreApplication::translate("PageFetcher", "服务器送回的不是网页（内容类型 %1）")
            .arg(contentType.isEmpty() ? QCoreApplication::translate("PageFetcher", "未知")
                                       : contentType);
    return QString();
}

// Decodes and parses a page's bytes on a thread of the pool, and reads it
// with the layout, which holds nothing that changes. The worker owns copies
// of the bytes and the document it builds until it hands them over through
// the future, and touches nothing else.
QFuture<PageReading> startParse(const QByteArray& body, const QByteArray& contentType,
                                const PageLayout* layout, const QString& location)
{
    // QPromise can be moved but not copied; the shared pointer lets the lambda be copied and keeps
    // the promise alive until the job is done.
    auto promise = std::make_shared<QPromise<PageReading>>();
    QFuture<PageReading> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, body, contentType, layout, location] {
        PageReading reading;
        reading.parse = HtmlDocument::parse(PageDecoder::decode(body, contentType));
        // Without a layout the document is still handed over, with page left empty. The layout is
        // used through a bare pointer, so it must outlive the job.
        if (reading.parse.document && layout) {
            reading.layout = layout;
            reading.page = layout->parse(*reading.parse.document, location);
            // The search index takes the text of each body as it is worked
            // out here, instead of reading every body again when it fills.
            for (ThreadPost& post : reading.page->posts) {
                if (!post.bodyHtml.isEmpty())
                    post.visibleText = PostText::fromBody(post.bodyHtml);
            }
        }
        promise->addResult(std::move(reading));
        promise->finish();
    });
    return future;
}

} // namespace

PageFetcher::PageFetcher(QObject* parent) : PageSource(parent)
{
    // The manager takes ownership of the factory.
    mOwnManager.setProxyFactory(new EnvironmentProxyFactory);
    // Only the manager's default: startRequest sets its own redirect policy on the request, and
    // that one takes precedence.
    mOwnManager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &PageFetcher::onTimeout);
    mDeadline.setSingleShot(true);
    connect(&mDeadline, &QTimer::timeout, this, &PageFetcher::onDeadline);
    connect(&mWatcher, &QFutureWatcherBase::finished, this, &PageFetcher::onParsed);
}

PageFetcher::~PageFetcher()
{
    // Replies are disconnected and aborted while the members their handlers use still exist.
    stop();
}

void PageFetcher::setProxy(const QNetworkProxy& proxy)
{
    // Acts on the manager in use at the moment, and only on requests made afterwards; a fixed
    // proxy takes the place of a proxy factory set on that manager.
    mManager->setProxy(proxy);
}

void PageFetcher::useNetworkAccessManager(QNetworkAccessManager* manager)
{
    // Replies under way belong to the old manager, so they are dropped before the switch. A null
    // manager means going back to the built-in one.
    stop();
    mManager = manager ? manager : &mOwnManager;
}

void PageFetcher::dropReply(QPointer<QNetworkReply>& reply)
{
    if (QNetworkReply* dropped = reply.data()) {
        // The pointer is cleared and the signals are cut before abort, because abort makes the
        // reply emit finished and would otherwise lead back into the handlers here. deleteLater is
        // needed since this can run inside one of the reply's own signals.
        reply.clear();
        dropped->disconnect(this);
        dropped->abort();
        dropped->deleteLater();
    }
}

void PageFetcher::stop()
{
    // A parse already on the pool is not cancelled. It runs to its end, and onParsed ignores it
    // because the number no longer matches.
    ++mFetchNumber;
    mParsing = QFuture<PageReading>();
    mTimer.stop();
    mDeadline.stop();
    dropReply(mReply);
    dropAhead();
}

void PageFetcher::dropAhead()
{
    for (Ahead& ahead : mAhead)
        dropReply(ahead.reply);
    mAhead.clear();
}

int PageFetcher::pagesAhead() const
{
    // Counts finished and running replies alike. An entry whose page was dropped as too large
    // stays in mAhead with a null reply and is not counted.
    return int(std::count_if(mAhead.cbegin(), mAhead.cend(),
                             [](const Ahead& ahead) { return !ahead.reply.isNull(); }));
}

QNetworkReply* PageFetcher::startRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, browserUserAgent());
    request.setRawHeader("Accept", "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "zh-CN,zh;q=0.9");
    request.setMaximumRedirectsAllowed(10);
    // Each redirect is looked at: a forum's page may lead anywhere on its
    // own host, never from https to http, and never from another host to
    // this machine or the reader's network.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = mManager->get(request);
    // page stays the address first asked for, however many redirects follow, so the guard gets the
    // starting point of the chain and not the last hop.
    connect(reply, &QNetworkReply::redirected, this,
            [this, reply, page = url](const QUrl& target) { checkRedirect(reply, page, target); });
    return reply;
}

void PageFetcher::checkRedirect(QNetworkReply* reply, const QUrl& page, const QUrl& target)
{
    // The target may be relative, such as /thread-2.html, and has a scheme to compare only once it
    // is resolved.
    const QUrl next = reply->url().resolved(target);
    if (reply->url().scheme().toLower() == QLatin1String("https") &&
        next.scheme().toLower() != QLatin1String("https")) {
        // The mark is set before abort, since failureReason reads it when the reply finishes;
        // without it the failure would look like a plain cancelled request.
        reply->setProperty(kInsecureRedirect, true);
        reply->abort();
        return;
    }
    QNetworkRequest request(next);
    const AddressGuard guard(*mManager, mLookup, page);
    // The reply stands still until redirectAllowed is emitted. The lambda holds only the reply,
    // because guard and page are gone if the answer comes after this method has returned.
    guard.check(request, reply, [reply](const AddressGuard::Target& checked) {
        if (checked.refused) {
            reply->setProperty(kRefusedRedirect, true);
            reply->abort();
        } else {
            // A name that cannot be looked up fails on its own when asked for.
            emit reply->redirectAllowed();
        }
    });
}

void PageFetcher::prefetch(const QString& address)
{
    // Also a page dropped as too large is not fetched again until asked for.
    for (const Ahead& ahead : std::as_const(mAhead)) {
        // Entries are matched by the exact text, so fetch must be given the same string as
        // prefetch for the page to be taken over.
        if (ahead.address == address)
            return;
    }
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // An unusable address is passed over in silence here; fetch is the one that reports it. No
    // timers run for a page fetched ahead until fetch takes it over.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QNetworkReply* reply = startRequest(url);
    mAhead.append(Ahead{address, reply, QFuture<PageReading>()});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onAheadFinished(reply); });
    // An oversized page is not kept waiting; fetch asks for it again and
    // reports it.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) {
                if (received <= kMaximumPageBytes && total <= kMaximumPageBytes)
                    return;
                for (Ahead& ahead : mAhead) {
                    if (ahead.reply.data() == reply)
                        dropReply(ahead.reply);
                }
            });
}

void PageFetcher::onAheadFinished(QNetworkReply* reply)
{
    for (Ahead& ahead : mAhead) {
        if (ahead.reply.data() != reply)
            continue;
        // Only a clean answer is read ahead; every other one is judged, and
        // reported, when fetch asks for it.
        if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > kMaximumPageBytes ||
            !HttpAnswer::statusFailure(*reply).isEmpty())
            return;
        // Peeked, not read: the bytes must stay in the reply, because onFinished reads and judges
        // them again once fetch takes the page over.
        const QByteArray body = reply->peek(reply->bytesAvailable());
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (notAPage(body, contentType).isEmpty())
            ahead.parsing =
                startParse(body, contentType.toLatin1(), mReader, reply->url().toString());
        return;
    }
}

void PageFetcher::watch(QNetworkReply* reply)
{
    // The handler gets the reply with the signal so that onFinished can tell whether it is still
    // the current one.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, &PageFetcher::onProgress);
}

void PageFetcher::startTimers()
{
    // mTimer limits the silence between two pieces of data and is started again by onProgress;
    // mDeadline limits the whole download and is left running.
    mTimer.start(mTimeoutMs);
    mDeadline.start(mDeadlineMs);
}

void PageFetcher::fetchData(const QString& address)
{
    fetch(address);
    // Set after the call because fetch clears the flag. That is early enough, as fetch delivers
    // its outcomes through the event loop and not before it returns.
    mWantsData = true;
}

void PageFetcher::fetch(const QString& address)
{
    mWantsData = false;
    ++mFetchNumber;
    mParsing = QFuture<PageReading>();
    mTimer.stop();
    mDeadline.stop();
    dropReply(mReply);
    mRequested = address;
    mTimedOut = false;
    mDeadlinePassed = false;
    mTooLarge = false;
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const auto ahead = std::find_if(mAhead.begin(), mAhead.end(), [&address](const Ahead& page) {
        return page.address == address;
    });
    // An address not fetched ahead means the reader has gone elsewhere, so everything ahead is
    // dropped. With pages 2, 3 and 4 ahead, fetching 2 keeps 3 and 4, while fetching 9 drops all
    // three.
    if (ahead == mAhead.end()) {
        dropAhead();
    } else {
        // The page was fetched ahead: take it over (unless it was dropped as
        // too large: it is asked for again below); the later ones go on.
        mReply = ahead->reply;
        // Valid only if the early answer was already good enough to parse; onFinished then uses
        // this result instead of parsing again. Both fields are copied out before erase makes the
        // iterator invalid.
        mParsing = ahead->parsing;
        mAhead.erase(ahead);
    }
    if (QNetworkReply* reply = mReply.data()) {
        reply->disconnect(this);
        if (reply->isFinished()) {
            // Reported later, like every other outcome.
            QMetaObject::invokeMethod(
                this,
                [this, reply] {
                    // Another fetch or a stop may have come before this queued call. The captured
                    // pointer is only compared, not followed, until it is known to be the current
                    // reply.
                    if (mReply.data() == reply) {
                        // A finished reply sends no more progress, so one full step is reported in
                        // its place.
                        const qint64 size = reply->bytesAvailable();
                        emit progress(size, size);
                        onFinished(reply);
                    }
                },
                Qt::QueuedConnection);
        } else {
            watch(reply);
            startTimers();
        }
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported later, like every other outcome.
        QMetaObject::invokeMethod(
            this,
            [this, address] {
                fail(address, QCoreApplication::translate(
                                  "PageFetcher", "这不是一个网页地址（只支持 http 和 https）"));
            },
            Qt::QueuedConnection);
        return;
    }
    mReply = startRequest(url);
    watch(mReply);
    startTimers();
}

void PageFetcher::onProgress(qint64 received, qint64 total)
{
    // Each sign of progress starts the silence limit afresh, so a slow page lives on until the
    // deadline.
    mTimer.start(mTimeoutMs);
    // An unknown total arrives as -1 and never trips the limit, so the bytes received are checked
    // as well.
    if (received > kMaximumPageBytes || total > kMaximumPageBytes) {
        mTooLarge = true;
        if (mReply)
            mReply->abort();
        return;
    }
    emit progress(received, total < 0 ? 0 : total);
}

void PageFetcher::onTimeout()
{
    // Set before abort, which can run onFinished, and with it failureReason, before it returns.
    mTimedOut = true;
    if (mReply)
        mReply->abort();
}

void PageFetcher::onDeadline()
{
    mDeadlinePassed = true;
    if (mReply)
        mReply->abort();
}

QString PageFetcher::failureReason(QNetworkReply* reply) const
{
    // The fetcher's own reasons come first: a reply it aborted carries the same cancelled error
    // whatever the cause, and only these flags and marks tell the causes apart.
    if (mDeadlinePassed)
        return QCoreApplication::translate("PageFetcher",
                                           "网页在 %1 秒内没有下载完（服务器送得太慢）")
            .arg(mDeadlineMs / 1000.0);
    if (mTimedOut)
        return QCoreApplication::translate("PageFetcher", "服务器在 %1 秒内没有回应（超时）")
            .arg(mTimeoutMs / 1000.0);
    if (reply->property(kRefusedRedirect).toBool())
        return QCoreApplication::translate("PageFetcher", "网页转向了本机或局域网的地址，已拒绝");
    if (reply->property(kInsecureRedirect).toBool())
        return QCoreApplication::translate(
            "PageFetcher", "页面转向出错（从加密的 https 地址转向了不加密的地址，已拒绝）");
    // The size is tested again for a page that finished while it was ahead, since onProgress never
    // saw it and mTooLarge is not set.
    if (mTooLarge || reply->bytesAvailable() > kMaximumPageBytes)
        return QCoreApplication::translate("PageFetcher", "页面大于 %1 MB，不是帖子页面")
            .arg(kMaximumPageBytes / (1024 * 1024));
    // Comes before Qt's error codes, since Qt also reports a 404 or 500 as an error and the
    // server's own status says more.
    if (const QString status = HttpAnswer::statusFailure(*reply); !status.isEmpty())
        return status;
    // A broken compressed stream comes with nothing but Qt's text, whose
    // detail is often empty.
    const QString error = reply->errorString();
    // Recognised by the beginning of Qt's message; a message with any other beginning goes on to
    // the switch.
    if (error.startsWith(QLatin1String("Decompression failed")) ||
        error.startsWith(QLatin1String("Failed to initialize decompression")))
        return QCoreApplication::translate("PageFetcher", "服务器送来的压缩数据已损坏，无法解压");
    switch (reply->error()) {
    case QNetworkReply::NoError:
        // The empty string is what tells onFinished that the download succeeded.
        return QString();
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("PageFetcher", "服务器拒绝连接（%1）")
            .arg(reply->errorString());
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("PageFetcher", "找不到服务器，域名无法解析（%1）")
            .arg(reply->errorString());
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return QCoreApplication::translate("PageFetcher", "连接超时（%1）")
            .arg(reply->errorString());
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("PageFetcher", "服务器中断了连接（%1）")
            .arg(reply->errorString());
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QCoreApplication::translate("PageFetcher", "代理服务器出错（%1）")
            .arg(reply->errorString());
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QCoreApplication::translate("PageFetcher", "页面转向出错（%1）")
            .arg(reply->errorString());
    default:
        return reply->errorString();
    }
}

void PageFetcher::fail(const QString& address, const QString& reason)
{
    // Tells a failed download or a wrong kind of answer from a page the parser refused, for which
    // onParsed sets the flag to true. It is set before the signal so that a slot can read it.
    mRefusedPage = false;
    emit loadFailed(address, reason);
}

void PageFetcher::onFinished(QNetworkReply* reply)
{
    // A finished signal from a reply that has since been replaced or dropped must not touch the
    // state of the current fetch.
    if (!reply || mReply.data() != reply)
        return;
    mTimer.stop();
    mDeadline.stop();
    // Cleared before any signal goes out, so that a slot may call fetch at once without aborting
    // this reply. deleteLater keeps the reply usable for the rest of the method.
    mReply.clear();
    reply->deleteLater();
    const QString address = mRequested;
    // Recorded before the answer is judged, so that whoever hears loadFailed can already read the
    // status and Retry-After. The status is 0 when no HTTP answer came.
    mLastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    mLastRetryAfter = reply->rawHeader("Retry-After");

    QString reason = failureReason(reply);
    if (!reason.isEmpty()) {
        fail(address, reason);
        return;
    }
    const QByteArray body = reply->readAll();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Raw data is accepted whatever its type, even when empty, and is not parsed. Clearing mReadBy
    // keeps takeReadPage from handing out an earlier page as if it belonged to this answer.
    if (mWantsData) {
        mData = body;
        mReadBy = nullptr;
        mLocation = reply->url().toString();
        emit pageLoaded(mLocation);
        return;
    }
    if (const QString problem = notAPage(body, contentType); !problem.isEmpty()) {
        fail(address, problem);
        return;
    }
    // A page parsed while it was ahead is not parsed twice; otherwise the work starts only now.
    QFuture<PageReading> parsing =
        mParsing.isValid()
            ? mParsing
            : startParse(body, contentType.toLatin1(), mReader, reply->url().toString());
    mParsing = QFuture<PageReading>();
    report(std::move(parsing), address, reply->url().toString());
}

void PageFetcher::report(QFuture<PageReading> parsing, const QString& address,
                         const QString& location)
{
    // Number, address and location are stored before the watcher gets the future, because onParsed
    // reads them when it finishes.
    mReportNumber = mFetchNumber;
    mReportAddress = address;
    mReportLocation = location;
    mWatcher.setFuture(std::move(parsing));
}

void PageFetcher::onParsed()
{
    // Stops a parse overtaken by a later fetch or stop, and a future that ended without a result,
    // from which nothing could be taken.
    if (mReportNumber != mFetchNumber || !mWatcher.future().isValid() ||
        mWatcher.future().resultCount() == 0)
        return;
    // The document is taken out of the reading: it is this thread's now.
    PageReading reading = mWatcher.future().takeResult();
    HtmlParse& parsed = reading.parse;
    // With both numbers at 7 this makes the report 8, so a second finished signal for the same
    // fetch stops at the check above.
    ++mReportNumber;
    if (!parsed.document) {
        // The download went well but the parser gave no document, only its refusal. The document
        // of the page before stays in place.
        mRefusedPage = true;
        emit loadFailed(mReportAddress, parsed.refusal);
        return;
    }
    mDocument = std::move(parsed.document);
    mReadBy = reading.layout;
    mReadPage = std::move(reading.page);
    mLocation = mReportLocation;
    // Emitted last, when document, layout, read page and location all belong to the same page.
    emit pageLoaded(mLocation);
}

std::optional<ThreadPage> PageFetcher::takeReadPage(const PageLayout* layout)
{
    // The reading is given out only to the very layout that made it; for another one, or none, the
    // caller gets nothing and the reading stays.
    if (!layout || layout != mReadBy)
        return std::nullopt;
    // The page can be taken once: a second call finds no layout recorded and returns nothing.
    mReadBy = nullptr;
    return std::exchange(mReadPage, std::nullopt);
}
