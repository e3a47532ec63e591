#pragma once

#include "net/ArchiveGate.h"
#include "net/PageFetcher.h"
#include "net/PageSource.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

class PageLayout;

// Reads a thread's pages from the Web Archive: for each page of the forum
// asked for, the newest capture that holds the page as the forum served it
// (the archive answers a timestamp with its nearest capture, and a page
// captured early holds fewer posts), in its original bytes (id_: no toolbar
// of the archive's, links as the forum wrote them). The thread's captures
// are found in the archive's listing, once per thread; a page it does not
// list is missing. Pages are reported under the forum's addresses, so the
// download reads them as it reads the forum's. Every request goes through
// the gate, one at a time.
class ArchiveFetcher : public PageSource
{
    Q_OBJECT
public:
    static QString neverCapturedText()
    {
        return QCoreApplication::translate("ArchiveFetcher", "没有存档");
    }

    // gate: shared with everything else that asks the archive; the fetcher
    // asks nothing more once it is gone (the window's gate may go first
    // when the window closes).
    ArchiveFetcher(ArchiveGate& gate, QObject* parent = nullptr);
    ~ArchiveFetcher() override;

    // The fetcher that talks to the archive, for its time limits and proxy.
    PageFetcher& fetcher() { return mFetcher; }

    void fetch(const QString& address) override;
    void stop() override;
    std::shared_ptr<HtmlDocument> document() const override { return mFetcher.document(); }
    bool refusedLastPage() const override { return mFetcher.refusedLastPage(); }

    // The timestamp of the capture the page at the forum's address came
    // from; empty before it came.
    QString timestampOf(const QString& address) const { return mLoadedFrom.value(address); }

private:
    struct Newest
    {
        QString timestamp;
        QString original;
    };
    // What the listing said of one thread's pages: by page id, the newest
    // capture; known false when the listing could not be had, so each page
    // is asked for by the time nearest to now.
    struct Listing
    {
        bool known = false;
        QHash<QString, Newest> pages;
    };

    void ask(const QString& request, bool data);
    void onLoaded(const QString& url);
    void onFailed(const QString& reason);
    void readListing();
    void fetchCapture();
    QString listingKey(const QString& address) const;
    void report(const std::function<void()>& outcome);

    QPointer<ArchiveGate> mGate;
    PageFetcher mFetcher;
    ArchiveGate::Ticket mTicket = 0;
    // The forum's page asked for, and the request on its way for it.
    QString mAddress;
    const PageLayout* mLayout = nullptr;
    bool mListing = false;
    QHash<QString, Listing> mListings; // by listingKey
    QHash<QString, QString> mLoadedFrom;
    int mRun = 0; // counts fetches, so that a stale outcome is dropped
};
