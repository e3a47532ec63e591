#pragma once

#include "store/PostView.h"
#include "store/Rescue.h"
#include "store/SearchIndex.h"
#include "store/StoreError.h"

#include "forum/ThreadKey.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class DamageCheck;
class Database;
class Query;

// A thread as the library keeps it.
struct ThreadRecord
{
    qint32 id = 0;
    QString title;
    QString starter;
    QString address;
    // The thread's board and id in their text form (ThreadKey::text());
    // empty when unknown.
    QString key;
};

Q_DECLARE_METATYPE(ThreadRecord)

// A category of threads: its name and the category it stands in (0 at the
// top).
struct CategoryRecord
{
    qint32 id = 0;
    QString name;
    qint32 parent = 0;
};

// How many posts a thread keeps, and how many of them are not read yet.
struct PostCounts
{
    qint64 posts = 0;
    qint64 unread = 0;
};

// A thread with the number of its stored posts.
struct ThreadSummary
{
    ThreadRecord thread;
    qint64 posts = 0;
};

// A post of a page to store: its header line and its body as the page had
// it, and its floor when the page numbers its posts; the text a reader
// sees in the body when it was worked out already (PostText::fromBody of
// it), which the search index then takes as it is.
struct PagePost
{
    QString header;
    QString bodyHtml;
    std::optional<int> floor = std::nullopt;
    std::optional<QString> visibleText = std::nullopt;
};

// What storing a page did with its posts.
struct PageStoring
{
    int added = 0;     // posts new to the thread
    int rewritten = 0; // posts that rewrote one stored before
    int skipped = 0;   // posts not stored: their header is another post's
};

// A stored post as a view shows it.
struct StoredPost
{
    qint64 id = 0;
    QString header;
    QString bodyHtml;
    QString pageId;
    bool read = false;
    // The floor the forum gave it, when its page numbered its posts.
    std::optional<int> floor;
    // Its place among all the thread's posts in the order they were stored,
    // counting from 1, whichever view it is read through.
    int place = 0;

    // The number the post goes by in its thread: its floor, else its place.
    int threadFloor() const { return floor.value_or(place); }
};

// A post of a view as the view's outline knows it.
struct PostMark
{
    qint64 id = 0;
    bool read = false;
};

// What Properties shows about a library.
struct LibraryProperties
{
    QString version;
    qint64 fileSize = 0;
    bool updatable = false;
};

// The posts of a view, read one at a time in the order they were stored, so
// that a thread of any length is never held in memory at once.
class PostCursor
{
public:
    PostCursor(PostCursor&&) noexcept;
    PostCursor& operator=(PostCursor&&) noexcept;
    ~PostCursor();

    // Moves to the next post; false at the end or after a failure (error()).
    bool next();
    const StoredPost& post() const { return mPost; }
    const StoreError& error() const { return mError; }

private:
    friend class Library;
    // places walks the IDs of all the thread's posts from the first the
    // view may give, before of them standing earlier.
    PostCursor(std::unique_ptr<Query> rows, std::unique_ptr<Query> places, int before,
               StoreError error);
    int placeOf(qint64 id);

    std::unique_ptr<Query> mRows;
    std::unique_ptr<Query> mPlaces;
    int mPassed = 0;
    bool mStarted = false;
    StoredPost mPost;
    StoreError mError;
};

// An open library file: the threads, their posts, read marks and categories.
// It is the one place that knows the library's tables; every operation
// returns its result or the error that stopped it, and shows nothing.
class Library : public QObject
{
    Q_OBJECT
public:
    // Characters the library keeps of a thread's title, starter and address
    // and of a post's header.
    static constexpr int kTitleSize = 255;
    static constexpr int kNameSize = 255;
    static constexpr int kAddressSize = 255;
    static constexpr int kHeaderSize = 255;

    // Makes a new, empty library file at path. The library is built under a
    // temporary name beside path and takes the name only when complete, so
    // that path never names a half-made file; an empty file at path counts
    // as no file.
    static StoreError create(const QString& path);
    // Reports posts brought into the search index so far of those waiting.
    using IndexProgress = SearchIndex::Progress;

    // Opens the file as a library: read-only when the user may not write it
    // or when it is damaged (isDamaged()). Null with *error set on failure,
    // its message naming the file and what is wrong with it (a file that is
    // no library, of a newer version, or without a table or column that
    // its version has). A writable library of an older schema is brought up
    // to date first, in one unit; the upgrade that adds the search index
    // indexes every post, which takes a while on a large library, and
    // reports to progress. Cut short, it leaves the library as it was; when
    // it could not be written (a full disk, a file that refuses writes, a
    // file another program is writing) the library opens read-only as it is
    // and upgradeFailure() says so.
    //
    // The engine's check for damage reads the whole file, seconds for a
    // large library. Checked AtOnce, the library opens once it is done;
    // checked InBackground (the window, which shows its library at once),
    // a library that needs no upgrade opens before it (startDamageCheck()),
    // is read meanwhile, and holds every write until the check has found
    // the file sound (a write asked for meanwhile waits for it); damage
    // found makes the library read-only and is told by damageFound().
    enum class DamageCheckTime { AtOnce, InBackground };
    static std::unique_ptr<Library> open(const QString& path, StoreError* error = nullptr,
                                         const IndexProgress& progress = {},
                                         DamageCheckTime check = DamageCheckTime::AtOnce);
    // True when the file's permission bits do not let the current user write
    // it (so that it holds for root as well) or its file system is read-only.
    static bool isFileReadOnly(const QString& path);
    // True when something is at path, except an empty file: a library whose
    // making was cut short is as good as none.
    static bool fileExists(const QString& path);

    ~Library() override;

    QString path() const;
    bool isReadOnly() const;
    // The file failed the engine's check: it was opened read-only, or is
    // read-only since, so that nothing is written into it.
    bool isDamaged() const { return mDamaged; }
    // The check in the background has not given its verdict yet.
    bool isDamageCheckPending() const { return mCheckPending; }
    // Starts the check in the background, once: the window starts it when
    // it is on screen, so that the check does not compete with its first
    // paint. A write, or findDamage(), starts it when nothing has.
    void startDamageCheck();
    // Why an older library was opened read-only without its upgrade; none
    // when it was brought up to date or needed no upgrade. Its message is
    // for the user.
    const StoreError& upgradeFailure() const { return mUpgradeFailure; }

    // Threads.
    // The thread with that key, the first stored when several have it;
    // none in an older library read as it is, which keeps no keys.
    StoreResult<std::optional<ThreadRecord>> findThreadByKey(const ThreadKey& key);
    // The first stored thread of that title among those without a key: for
    // a thread whose address names no key, or one kept before keys were.
    StoreResult<std::optional<ThreadRecord>> findThread(const QString& title);
    // Gives a thread kept without a key the one it was found to have.
    StoreError giveKey(qint32 id, const ThreadKey& key);
    // Keeps another address for the thread (where its pages were read last).
    StoreError keepAddress(qint32 id, const QString& address);
    StoreResult<std::optional<ThreadRecord>> thread(qint32 id);
    // Stores a new thread, also beside threads of the same title; a longer
    // title, starter or address is kept cut to its field (titleWasCut()
    // tells the caller). Without a key given, the thread takes the one its
    // address names; it is stored without one when neither names one or the
    // key does not fit its field.
    StoreResult<ThreadRecord> addThread(const QString& title, const QString& starter,
                                        const QString& address,
                                        std::optional<ThreadKey> key = std::nullopt);
    static bool titleWasCut(const QString& title);
    StoreResult<QList<ThreadSummary>> threads();
    StoreResult<QList<ThreadRecord>> threadsOf(const QString& starter);
    // Every starter once, in the order of their names; a thread without a
    // starter gives an empty name.
    StoreResult<QStringList> starters();
    // The same, read through another connection to a library's file.
    static StoreResult<QStringList> startersIn(Database& db);
    StoreError deleteThread(qint32 id);

    // Posts.
    // The id of the page the thread's last stored post came from; empty
    // when the thread has no posts.
    StoreResult<QString> lastStoredPageId(qint32 threadId);
    // The page ids of the pages the thread's stored posts came from.
    StoreResult<QSet<QString>> storedPageIds(qint32 threadId);
    // Stores a page's posts in one unit. A post with a floor is the thread's
    // post of that floor: it rewrites the one stored before (its read mark
    // kept), or takes over the thread's post without a floor that has its
    // header (kept from a page that did not number its posts), or is added.
    // Of the posts without a floor, the k-th rewrites the k-th post without
    // a floor stored before from the same page, the others are added; one
    // whose header another post of the thread without a floor already has
    // is skipped: that is what keeps a post from being stored twice. Returns
    // the number of posts added; outcome, when given, tells all. The posts
    // wait for the search index (the triggers queue them), so that a page
    // costs only its own rows: indexThreadPosts() brings them in after a
    // few pages, and a search indexes whatever still waits first.
    StoreResult<int> replacePagePosts(qint32 threadId, const QString& pageId,
                                      const QList<PagePost>& posts,
                                      PageStoring* outcome = nullptr);
    PostCursor postsOf(const PostView& view);
    // The view's posts with ids from firstId to lastId, both included: a
    // stretch of a long view, found through the thread's index.
    PostCursor postsBetween(const PostView& view, qint64 firstId, qint64 lastId);
    // Every post of the view, in order, without header or body.
    StoreResult<QList<PostMark>> postMarksOf(const PostView& view);
    // Each author of the thread once, in the order of their first post.
    StoreResult<QStringList> authorsOf(qint32 threadId);
    // Marks, in one unit, every unread post of the view up to postId read and
    // returns their ids in order; posts outside the view are not touched.
    StoreResult<QList<qint64>> markReadUpTo(const PostView& view, qint64 postId);

    // Search.
    // The posts whose visible text holds request.text, letter case ignored
    // (LibrarySearch.cpp). A text that request.refusal() refuses is refused
    // with its error; a library that is read-only and older than the
    // search index is searched by reading every post's text.
    StoreResult<SearchResults> search(const SearchRequest& request);
    // Brings the posts waiting for the search index into it, in one unit,
    // reporting to progress: after an import, which stores its posts
    // without indexing them. Cut short, the posts stay waiting, and a later
    // search indexes them first.
    StoreError indexWaitingPosts(const IndexProgress& progress = {});
    // Brings the thread's posts waiting for the search index into it, in
    // one unit: after its pages were stored.
    StoreError indexThreadPosts(qint32 threadId);

    // Categories (LibraryCategories.cpp).
    StoreError addCategory(const QString& name, qint32 parent);
    StoreError renameCategory(qint32 id, const QString& name);
    // Every category, by ID.
    StoreResult<QList<CategoryRecord>> categories();
    // The threads filed under the category, by ID.
    StoreResult<QList<ThreadRecord>> threadsInCategory(qint32 categoryId);
    // Files the thread under the category; 0 takes it out of any.
    StoreError fileThread(qint32 threadId, qint32 categoryId);
    // The category and every category within it, in one unit; their threads
    // stay in the library, filed under none.
    StoreError deleteCategory(qint32 id);
    // Every thread's post counts, by thread ID; a thread without posts is
    // not in it.
    StoreResult<QHash<qint32, PostCounts>> postCounts();
    // The post counts of those threads alone (the ones a list shows), read
    // through each thread's own posts rather than every post of the
    // library; a thread without posts is not in it.
    StoreResult<QHash<qint32, PostCounts>> postCounts(const QList<qint32>& threadIds);

    LibraryProperties properties();

    // Upkeep of the file as a whole, while it stays open here and elsewhere.
    // Whether the engine's quick check finds damage in the file now; the
    // verdict of the check in the background while it runs.
    StoreResult<bool> findDamage();
    // Compacts the file in place, as one unit: a failure or a crash leaves
    // it as it was, and every other connection to it stays valid.
    StoreError compact();
    // Writes a compacted copy of the library into destination: no file, or
    // an empty one made for it.
    StoreError compactInto(const QString& destination);
    // Copies every row of a damaged library that can still be read into a
    // new library at destination (an empty file made for it).
    StoreResult<Rescue::Counts> rescueInto(const QString& destination);

    // The engine connection, for the store's own parts (pictures) and for
    // tests that shape a library's rows directly.
    Database& database() { return *mDb; }

signals:
    void threadAdded(const ThreadRecord& thread);
    void threadDeleted(qint32 threadId);
    // The thread was filed under the category (0: under none).
    void threadFiled(qint32 threadId, qint32 categoryId);
    void postsStored(qint32 threadId, int added);
    // The check in the background found the file damaged: the library is
    // read-only now. Emitted once, from the event loop.
    void damageFound();

private:
    Library(std::unique_ptr<Database> db, bool damaged, bool keyed);
    void checkInBackground();
    // Takes the background check's verdict, and tells damage found.
    void settleDamage();
    // The view's posts that also meet condition (" AND …", its parameters
    // after the view's), which keeps to IDs from firstId on.
    PostCursor postsWhere(const PostView& view, const QString& condition,
                          const QVariantList& conditionParams, qint64 firstId);

    std::unique_ptr<Database> mDb;
    bool mDamaged = false;
    bool mCheckPending = false;
    // Destroyed before the connection: it stops the check still running.
    std::unique_ptr<DamageCheck> mCheck;
    // The file has the threads' keys and the posts' floors; an older one
    // read as it is has not.
    bool mKeyed = true;
    StoreError mUpgradeFailure;
};
