#pragma once

#include "store/Library.h"
#include "store/StoreError.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class Transaction;

// A thread as another library file kept it, to be brought into this one.
struct ImportedThread
{
    QString title;
    QString starter;
    QString address;
    QString comment;
    // The library's category to file it under.
    std::optional<qint32> category;
};

// A post as another library file kept it; order is its place in that file
// (its id there), by which the posts are stored.
struct ImportedPost
{
    qint64 order = 0;
    QString header;
    QString bodyHtml;
    QString pageId;
    bool read = false;
};

// Where an imported thread went.
struct ImportedThreadPlace
{
    qint32 id = 0;
    bool added = false; // a new thread; false when the library had it
};

// What an import brought in.
struct ImportCounts
{
    int categoriesAdded = 0;
    int threadsAdded = 0;
    int threadsMerged = 0;
    qint64 postsAdded = 0;
    qint64 postsKnown = 0; // posts the library had already
};

// The import of a whole library file into this one, as one unit: nothing
// of it is seen until commit(), and an import that fails or is killed on
// the way leaves the library as it was. A thread the library has already
// (by its key, else by its title among threads without one) takes only the
// posts whose header it lacks; a new one is added with its category and
// comment. Posts wait in a temporary table until commit(), which stores
// them in their order and tells the library's listeners; they are indexed
// for search afterwards (Library::indexWaitingPosts).
class ImportUnit
{
public:
    static StoreResult<std::unique_ptr<ImportUnit>> begin(Library& library);
    ~ImportUnit();
    ImportUnit(const ImportUnit&) = delete;
    ImportUnit& operator=(const ImportUnit&) = delete;

    // The library's category of that name (letter case ignored), added at
    // the top level when it has none; added says which.
    StoreResult<qint32> category(const QString& name, bool* added = nullptr);
    // Files an added category under its parent.
    StoreError setParent(qint32 id, qint32 parent);
    StoreResult<ImportedThreadPlace> thread(const ImportedThread& thread);
    StoreError addPost(qint32 threadId, const ImportedPost& post);
    // Stores the posts and ends the unit.
    StoreResult<ImportCounts> commit();

private:
    explicit ImportUnit(Library& library);
    // Writes the posts that wait in mPending to the temporary table.
    void flushPending();

    Library& mLibrary;
    std::unique_ptr<Transaction> mUnit;
    QSet<qint32> mMerged;
    QList<ThreadRecord> mAdded;
    ImportCounts mCounts;
    // Posts to stage, written many to a statement: a statement per post
    // would cost more than the rest of the import.
    QVariantList mPending;
    int mPendingPosts = 0;
};
