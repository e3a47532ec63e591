// Library's search of its posts, kept apart from the rest of Library.
#include "store/Library.h"

#include "store/Database.h"
#include "store/SearchIndex.h"

StoreResult<SearchResults> Library::search(const SearchRequest& request)
{
    StoreResult<SearchResults> result;
    if (request.text.toUcs4().size() < SearchRequest::kShortestText) {
        result.error = StoreError::of(
            StoreError::Kind::TooShort,
            QStringLiteral("Search for at least %1 characters.").arg(SearchRequest::kShortestText));
        return result;
    }
    if (request.limit < 1)
        return result;
    try {
        if (!SearchIndex::exists(*mDb)) {
            result.error = StoreError::of(
                StoreError::Kind::ReadOnly,
                QStringLiteral("The library '%1' has no search index yet, and it cannot be "
                               "made while the library is read-only.")
                    .arg(path()));
            return result;
        }
        // Posts that another program changed since are indexed first.
        if (!mDb->isReadOnly())
            SearchIndex::catchUp(*mDb);
        result.value = SearchIndex::find(*mDb, request);
    } catch (const Fault& fault) {
        result.error = StoreError::fromFault(fault);
        result.value = {};
    }
    return result;
}
