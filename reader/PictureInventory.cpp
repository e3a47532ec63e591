/*
 * Counts a library's pictures from two sources: the store's own totals for those held or failed,
 * and the stored post bodies for those shown but without a fetch state. Each query has to succeed,
 * and the first error found is returned with the counts left at zero.
 */
#include "reader/PictureInventory.h"

#include "forum/PostPictures.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QSet>

StoreResult<PictureInventory> PictureInventory::take(Library& library)
{
    StoreResult<PictureInventory> result;
    PictureStore pictures(library);
    const StoreResult<QList<ThreadSummary>> threads = library.threads();
    const StoreResult<QHash<QString, bool>> fetched = pictures.fetchedStates();
    const StoreResult<PictureTotals> totals = pictures.totals();
    for (const StoreError& error : {threads.error, fetched.error, totals.error}) {
        if (!error.ok()) {
            result.error = error;
            return result;
        }
    }
    // A set, so that an address shown in several posts counts once: two posts sharing one
    // unfetched picture add 1 to missing, not 2.
    QSet<QString> shown;
    for (const ThreadSummary& thread : threads.value) {
        qint64 last = 0;
        const auto bodies = pictures.bodiesWithPictures(thread.thread.id, 0, &last);
        if (!bodies.ok()) {
            result.error = bodies.error;
            return result;
        }
        for (const PostBodyRow& row : bodies.value) {
            for (const QString& address : PostPictures::of(row.bodyHtml))
                shown.insert(address);
        }
    }
    result.value.stored = totals.value.stored;
    result.value.storedBytes = totals.value.storedBytes;
    result.value.failed = totals.value.failed;
    for (const QString& address : std::as_const(shown)) {
        // The presence of the key decides, not its bool.
        if (!fetched.value.contains(address))
            ++result.value.missing;
    }
    return result;
}
