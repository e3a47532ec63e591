// Library's search of its posts, kept apart from the rest of Library.
#include "store/Library.h"

#include "store/Database.h"
#include "store/SearchIndex.h"

StoreResult<SearchResults> Library::search(const SearchRequest& request)
{
    StoreResult<SearchResults> result;
    result.error = request.refusal();
    if (!result.error.ok())
        return result;
    if (request.limit < 1)
        return result;
    result.error = storeStep([&] {
        // An older library that may not be written has no index to use:
        // every post's text is read instead.
        if (!SearchIndex::exists(*mDb)) {
            result.value = SearchIndex::scan(*mDb, request);
            return;
        }
        // Posts that another program changed since, or that a run stopped
        // short left waiting, are indexed first.
        if (!mDb->isReadOnly())
            SearchIndex::catchUp(*mDb);
        result.value = SearchIndex::find(*mDb, request);
    });
    if (!result.ok())
        result.value = {};
    return result;
}

StoreError Library::indexWaitingPosts(const IndexProgress& progress)
{
    return storeStep([&] {
        Transaction unit(*mDb);
        SearchIndex::indexQueued(*mDb, progress);
        unit.commit();
    });
}

StoreError Library::indexThreadPosts(qint32 threadId)
{
    if (mDb->isReadOnly())
        return {};
    return storeStep([&] {
        Transaction unit(*mDb);
        SearchIndex::indexThread(*mDb, threadId);
        unit.commit();
    });
}
