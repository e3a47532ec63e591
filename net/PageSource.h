#pragma once

#include "forum/ThreadPage.h"
#include "html/HtmlDocument.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class PageLayout;

// Where a download's pages come from: the forum over the network, the Web
// Archive's captures, or pages saved to disk. fetch returns at once; the
// outcome arrives later on the event loop, once: pageLoaded with the address
// the page was loaded from, loadFailed with the reason, or pageMissing when
// the source holds no such page (never captured, not saved), which leaves
// the page out and the run going. A new fetch drops the one in progress.
class PageSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void fetch(const QString& address) = 0;
    // Starts on a page the caller is about to ask for; a source that reads
    // one page at a time lets it wait for fetch.
    virtual void prefetch(const QString& address) { Q_UNUSED(address) }
    // Drops the page on its way and every page fetched ahead.
    virtual void stop() = 0;
    // The last loaded page; null before the first one.
    virtual std::shared_ptr<HtmlDocument> document() const = 0;
    // Pages loaded from now on are also read as a thread's pages by the
    // layout (null: by none), where the source can do so away from the
    // event loop.
    virtual void readPagesWith(const PageLayout* layout) { Q_UNUSED(layout) }
    // The last loaded page as that layout read it, taken over by the
    // caller; none when the source did not read it so.
    virtual std::optional<ThreadPage> takeReadPage(const PageLayout* layout)
    {
        Q_UNUSED(layout)
        return std::nullopt;
    }
    // Whether the last page that failed was answered and refused for what
    // it holds (markup built to take too long to read), rather than not
    // answered.
    virtual bool refusedLastPage() const = 0;

signals:
    void pageLoaded(const QString& url);
    void loadFailed(const QString& address, const QString& reason);
    void pageMissing(const QString& address, const QString& reason);
};
