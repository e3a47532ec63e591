/*
 * Answers a download's page requests from saved files. The fetch method matches the address to a
 * page by layout and page id, and a queued call then reads that file again, parses it and emits
 * the outcome. The run number links the two halves.
 */
#include "import/SavedPageSource.h"

#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"

SavedPageSource::SavedPageSource(QList<SavedPage> pages, QObject* parent)
    : PageSource(parent), mPages(std::move(pages))
{
}

QString SavedPageSource::firstAddress() const
{
    return mPages.isEmpty() ? QString() : mPages.constFirst().address;
}

void SavedPageSource::fetch(const QString& address)
{
    // The queued call compares this number with mRun, so a later fetch or stop() silences one
    // still waiting.
    const int run = ++mRun;
    const PageLayout* layout = PageLayouts::forAddress(address);
    const QString pageId = layout ? layout->pageIdOf(address) : QString();
    const SavedPage* saved = nullptr;
    for (const SavedPage& page : std::as_const(mPages)) {
        if (page.layout == layout && page.pageId == pageId) {
            saved = &page;
            break;
        }
    }
    // Reported later, like every outcome of a fetch.
    QMetaObject::invokeMethod(
        this,
        [this, run, address, path = saved ? saved->path : QString()] {
            if (run != mRun)
                return;
            if (path.isEmpty()) {
                emit pageMissing(address, notSavedText());
                return;
            }
            // The list holds pages without their text, which SavedThreads::find clears, so the
            // file is read anew.
            const SavedPageRead read = SavedPage::read(path);
            if (!read.page) {
                mRefused = false;
                emit loadFailed(address, QCoreApplication::translate("SavedPageSource", "%1：%2")
                                             .arg(path, read.problem));
                return;
            }
            HtmlParse parsed = HtmlDocument::parse(read.page->html);
            if (!parsed.document) {
                mRefused = true;
                emit loadFailed(address, parsed.refusal);
                return;
            }
            // Set before pageLoaded is emitted, so that its handlers get the new page from
            // document().
            mDocument = std::move(parsed.document);
            emit pageLoaded(address);
        },
        Qt::QueuedConnection);
}
