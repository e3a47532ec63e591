#include "net/ArchiveFetcher.h"

#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "net/ArchiveAddress.h"
#include "net/ArchiveListing.h"

#include <QCoreApplication>
#include <QDateTime>

ArchiveFetcher::ArchiveFetcher(ArchiveGate& gate, QObject* parent)
    : PageSource(parent), mGate(&gate), mFetcher(this)
{
    connect(&mFetcher, &PageFetcher::pageLoaded, this, &ArchiveFetcher::onLoaded);
    connect(&mFetcher, &PageFetcher::loadFailed, this,
            [this](const QString&, const QString& reason) { onFailed(reason); });
}

ArchiveFetcher::~ArchiveFetcher()
{
    stop();
}

void ArchiveFetcher::stop()
{
    ++mRun;
    mFetcher.stop();
    if (mTicket != 0 && mGate)
        mGate->withdraw(mTicket);
    mTicket = 0;
}

QString ArchiveFetcher::listingKey(const QString& address) const
{
    // A thread of the later sites is listed whole at once; a page of the
    // old layout has an address of its own.
    const QString prefix = mLayout->pagesPrefix(address);
    return prefix.isEmpty() ? QStringLiteral("page ") + address : QStringLiteral("prefix ") + prefix;
}

void ArchiveFetcher::report(const std::function<void()>& outcome)
{
    // Reported later, like every outcome.
    QMetaObject::invokeMethod(
        this,
        [this, outcome, run = mRun] {
            if (run == mRun)
                outcome();
        },
        Qt::QueuedConnection);
}

void ArchiveFetcher::fetch(const QString& address)
{
    stop();
    mAddress = address;
    mLayout = PageLayouts::forAddress(address);
    if (!mLayout) {
        report([this] {
            emit loadFailed(mAddress,
                            QCoreApplication::translate("ArchiveFetcher", "这不是帖子的网址"));
        });
        return;
    }
    const QString key = listingKey(address);
    if (mListings.contains(key)) {
        fetchCapture();
        return;
    }
    mListing = true;
    const QString prefix = mLayout->pagesPrefix(address);
    ask(prefix.isEmpty() ? ArchiveAddress::listingOf(address) : ArchiveAddress::listingByPrefix(prefix),
        true);
}

void ArchiveFetcher::ask(const QString& request, bool data)
{
    if (!mGate) {
        report([this] { emit loadFailed(mAddress, ArchiveGate::gaveUpText()); });
        return;
    }
    mTicket = mGate->enter(
        [this, request, data] {
            if (data)
                mFetcher.fetchData(request);
            else
                mFetcher.fetch(request);
        },
        data ? ArchiveGate::Kind::Listing : ArchiveGate::Kind::Capture,
        // The archive refused so often that nothing more is asked of it.
        [this, run = mRun] {
            if (run != mRun)
                return;
            mTicket = 0;
            emit loadFailed(mAddress, ArchiveGate::gaveUpText());
        });
}

void ArchiveFetcher::readListing()
{
    mListing = false;
    const ArchiveListing::Read read = ArchiveListing::read(mFetcher.data());
    Listing listing;
    listing.known = read.ok;
    const bool wholeThread = !mLayout->pagesPrefix(mAddress).isEmpty();
    for (const ArchiveListing::Row& row : read.rows) {
        const QString original = ArchiveAddress::originalOf(
            ArchiveAddress::capture(row.timestamp, QString(), row.original));
        // A listing by prefix may name other files that begin alike.
        const QString pageId = wholeThread ? mLayout->pageIdOf(original) : mLayout->pageIdOf(mAddress);
        if (pageId.isEmpty() || (wholeThread && !mLayout->isPageOfThread(original, mAddress)))
            continue;
        Newest& newest = listing.pages[pageId];
        if (row.timestamp > newest.timestamp)
            newest = Newest{row.timestamp, original};
    }
    mListings.insert(listingKey(mAddress), listing);
    fetchCapture();
}

void ArchiveFetcher::fetchCapture()
{
    const Listing& listing = mListings.value(listingKey(mAddress));
    if (!listing.known) {
        // Without the listing, the capture nearest to now is the newest.
        ask(ArchiveAddress::capture(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")),
                                    ArchiveAddress::kOriginalBytes, mAddress),
            false);
        return;
    }
    const auto newest = listing.pages.constFind(mLayout->pageIdOf(mAddress));
    if (newest == listing.pages.constEnd()) {
        report([this] { emit pageMissing(mAddress, neverCapturedText()); });
        return;
    }
    ask(ArchiveAddress::capture(newest->timestamp, ArchiveAddress::kOriginalBytes, newest->original), false);
}

void ArchiveFetcher::onLoaded(const QString& url)
{
    const ArchiveGate::Ticket ticket = std::exchange(mTicket, 0);
    if (mGate)
        mGate->leave(ticket, mFetcher.lastStatus(), mFetcher.lastRetryAfter());
    if (mListing) {
        readListing();
        return;
    }
    // The archive may lead to its nearest capture: of the same page, or of
    // another one, which is not this page.
    const std::optional<ArchiveAddress::Capture> capture = ArchiveAddress::parse(url);
    // A capture of a redirect (the forum's notices after it closed) leads
    // out of the archive: the archive holds no page there.
    if (!capture) {
        emit pageMissing(mAddress, neverCapturedText());
        return;
    }
    if (mLayout->pageIdOf(capture->original) != mLayout->pageIdOf(mAddress)) {
        emit pageMissing(mAddress, neverCapturedText());
        return;
    }
    mLoadedFrom.insert(mAddress, capture->timestamp);
    emit pageLoaded(mAddress);
}

void ArchiveFetcher::onFailed(const QString& reason)
{
    const int status = mFetcher.lastStatus();
    const ArchiveGate::Ticket ticket = std::exchange(mTicket, 0);
    if (mGate && mGate->leave(ticket, status, mFetcher.lastRetryAfter())) {
        // Asked again when the archive's wait is over.
        mTicket = ticket;
        return;
    }
    if (!mGate || mGate->gaveUp()) {
        emit loadFailed(mAddress, ArchiveGate::gaveUpText());
        return;
    }
    if (mListing) {
        // Without a listing every page is still asked for by itself.
        mListing = false;
        mListings.insert(listingKey(mAddress), Listing{});
        fetchCapture();
        return;
    }
    if (status == 404) {
        emit pageMissing(mAddress, neverCapturedText());
        return;
    }
    emit loadFailed(
        mAddress,
        QCoreApplication::translate("ArchiveFetcher", "从网页存档下载失败：%1").arg(reason));
}
