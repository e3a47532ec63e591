/*
 * Stores posts in a library, searches them and compares the hits with the posts expected, by short
 * names in place of row ids. storeThread() stores a thread's page and has nameIds() pair the new
 * ids with the names in pending; found() turns the hits of a search back into those names. Storing
 * alone leaves posts waiting in SearchQueue, so searches here also cover posts not yet indexed.
 * Some tests read the tables behind the search directly, and one edits the file with sqlite3 while
 * the library is closed. A post that does not come from storeThread() has no name until the test
 * inserts one.
 */
#include "LibraryFixture.h"

#include "maintenance/FileOps.h"
#include "maintenance/LibraryCompactor.h"
#include "store/PostText.h"

#include <QMap>
#include <QSet>

#include <tuple>

namespace {

// A header as the forum writes it, with the ideographic space before its
// date label.
QString header(const QString& author, int serial)
{
    // The serial becomes the day of the month, so author 李白 with serial 3 gives 2011-3-3. The
    // author is filled in first, so a name must not itself contain %2, which the second arg()
    // would replace.
    return QStringLiteral("作者：%1　回复日期：2011-3-%2 10:00:00").arg(author).arg(serial);
}

// A library whose threads are stored the way the download stores them, with
// the names of its posts for reading results.
class SearchTest : public LibraryFixture
{
protected:
    // Stores a thread of one page; returns its id. Each post is named by
    // its key in the results of found().
    qint32 storeThread(const QString& title, const QList<std::pair<QString, QString>>& posts,
                       const QString& author = QStringLiteral("网友甲"))
    {
        const StoreResult<ThreadRecord> thread =
            library->addThread(title, author, QStringLiteral("http://www.tianya.cn/t/1.shtml"));
        // EXPECT rather than ASSERT, here and below: GoogleTest's ASSERT macros return without a
        // value, so they do not compile in a function that returns one.
        EXPECT_TRUE(thread.ok()) << thread.error.message.toStdString();
        QList<PagePost> page;
        // The page and pending grow in the same order, which is what lets nameIds() match names to
        // rows later.
        for (const auto& [name, body] : posts) {
            page.append({header(author, ++serial), body});
            pending.append(name);
        }
        // Each thread stored here has the same page id. A test that stores the page again must
        // pass 8800 to reach the same posts, and the test of what hits carry expects it as pageId.
        const StoreResult<int> stored =
            library->replacePagePosts(thread.value.id, QStringLiteral("8800"), page);
        EXPECT_TRUE(stored.ok()) << stored.error.message.toStdString();
        nameIds();
        return thread.value.id;
    }

    // The names of the posts a search finds, in the order found.
    QStringList found(const QString& text, qint32 threadId = 0, const QString& author = {})
    {
        // A threadId of 0 and an empty author leave the search unnarrowed.
        SearchRequest request;
        request.text = text;
        request.threadId = threadId;
        request.author = author;
        const StoreResult<SearchResults> result = library->search(request);
        // Reported here with the text searched, so that a refused search cannot pass for an
        // expected empty result.
        EXPECT_TRUE(result.ok()) << text.toStdString() << ": "
                                 << result.error.message.toStdString();
        // The order of the hits is kept, so callers check it along with the names. A hit without a
        // name shows as a question mark and fails the comparison instead of vanishing.
        QStringList names;
        for (const SearchHit& hit : result.value.hits)
            names.append(names_.value(hit.postId, QStringLiteral("?")));
        return names;
    }

    // Gives the posts just stored their names, by id order.
    void nameIds()
    {
        // Ordered by id because the names belong to the rows with the highest ids. This holds as
        // long as every pending name stands for one newly added row and new rows get ids above the
        // old ones.
        Query rows = db().query(QStringLiteral("SELECT ID FROM tblArticles ORDER BY ID"));
        QList<qint64> ids;
        for (; !rows.eof(); rows.next())
            ids.append(rows.integer(0));
        // Takes the last rows, as many as there are names. With 5 ids and 2 pending names, i runs
        // over 3 and 4, and these get pending 0 and 1. Fewer rows than names would make i start
        // below zero.
        for (qsizetype i = ids.size() - pending.size(); i < ids.size(); ++i)
            names_.insert(ids.at(i), pending.at(i - (ids.size() - pending.size())));
        // Emptied so that the next thread's names are not shifted onto the wrong rows.
        pending.clear();
    }

    // Has FTS5 check its own index. The rank of 1 makes it also compare the index with the texts
    // in its content table, not just the index's inner structure; a mismatch is an SQL error.
    bool indexIsSound()
    {
        // The failure is caught so that its message reaches the test's output and the test can go
        // on to its other checks.
        try {
            db().execute(QStringLiteral(
                "INSERT INTO SearchIndex (SearchIndex, rank) VALUES ('integrity-check', 1)"));
            return true;
        } catch (const StoreFailure& fault) {
            ADD_FAILURE() << fault.message().toStdString();
            return false;
        }
    }

    // Raised before each header is built and not reset between threads, so the posts storeThread()
    // adds in one test have differing headers; the first gets 1.
    int serial = 0;
    // Names of posts handed to the library but not yet matched to ids; empty between calls of
    // storeThread().
    QStringList pending;
    // Post id to name. Entries of deleted posts stay, so a deleted post that is wrongly found
    // shows up under its name.
    QMap<qint64, QString> names_;
};

// Each body hides some words where a reader does not see them and shows others, some of them
// broken up by tags or written as entities. A search must find the second kind and miss the first.
TEST_F(SearchTest, FindsTheVisibleTextOfPostsAndNeverTheirMarkup)
{
    // In the entities post, &#x5929; and &#28079; are 天 and 涯 as numeric references, so a search
    // for 天涯 has to find it too.
    storeThread(
        QStringLiteral("杭州美食"),
        {{QStringLiteral("plain"),
          QStringLiteral("　　天涯社区的朋友们好！<br>今天聊聊杭州的美食。")},
         {QStringLiteral("split"), QStringLiteral("欢迎来到天<b>涯</b>社区")},
         {QStringLiteral("link"),
          QStringLiteral("<a href=\"http://www.tianya.cn/淘宝商城\" title=\"西湖龙井\" "
                         "target=_blank>看这里</a>")},
         {QStringLiteral("tags"), QStringLiteral("<font color=red>红色</font><span>大字"
                                                 "</span>")},
         {QStringLiteral("entities"),
          QStringLiteral("AT&amp;T 手机 &lt;100&nbsp;元 &#x5929;&#28079;")},
         {QStringLiteral("picture"),
          QStringLiteral("<img src=\"http://static.tianya.cn/img/placeholder.gif\" "
                         "original=\"http://img3.laibafile.cn/p/天涯图片.jpg\"><br>图后文字")},
         {QStringLiteral("script"),
          QStringLiteral("正文<script>var 脚本里的字 = 1;</script><style>.x{}</style>")}});

    // An empty list means the text stands only in markup and must find nothing. The texts are
    // plain char strings so that they can be streamed into the failure message as they are.
    const struct
    {
        const char* text;
        QStringList posts;
    } cases[] = {
        {"美食", {QStringLiteral("plain")}},                              // two characters
        {"天涯社区", {QStringLiteral("plain"), QStringLiteral("split")}}, // four
        {"涯社", {QStringLiteral("plain"), QStringLiteral("split")}},     // two, across a tag
        {"来到天涯", {QStringLiteral("split")}},
        {"看这里", {QStringLiteral("link")}},
        {"淘宝", {}},     // an address
        {"西湖龙井", {}}, // an attribute's value
        {"blank", {}},    // an attribute value without quotes
        {"font", {}},     // a tag name
        {"color", {}},    // an attribute name
        {"红色大字", {QStringLiteral("tags")}},
        {"AT&T", {QStringLiteral("entities")}},
        {"at&t", {QStringLiteral("entities")}}, // letter case ignored
        {"<100", {QStringLiteral("entities")}},
        {"天涯", {QStringLiteral("plain"), QStringLiteral("split"), QStringLiteral("entities")}},
        {"amp", {}}, // an entity's letters
        {"nbsp", {}},
        {"x5929", {}},
        {"placeholder", {}},
        {"天涯图片", {}}, // a picture's address
        {"图后文字", {QStringLiteral("picture")}},
        {"脚本", {}}, // a script is no text
        {"正文", {QStringLiteral("script")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.text)), c.posts) << c.text;
}

// Operators of FTS5, SQL and wildcards of LIKE must be searched for literally, each finding just
// the post that contains it.
TEST_F(SearchTest, SearchTextIsMatchedAsTheCharactersItIs)
{
    // Both two-character texts such as %_ and longer ones are needed, because different indexes
    // answer them. No entry may occur inside another, or it would find two posts and fail the
    // comparison below.
    const QStringList hostile = {
        QStringLiteral("\"*\""),
        QStringLiteral("NEAR(天涯"),
        QStringLiteral("Body:天涯"),
        QStringLiteral("天涯)"),
        QStringLiteral("天涯 OR 社区"),
        QStringLiteral("天涯*"),
        QStringLiteral("'; DROP TABLE tblArticles; --"),
        QStringLiteral("%_"),
        QStringLiteral("\\%"),
        QStringLiteral("a_"),
        QStringLiteral("'\""),
    };
    // Holds the words of the entries without holding any entry whole, so it turns up if one is
    // read as a query. As a LIKE pattern, a_ would match its "a" and the space after it.
    QList<std::pair<QString, QString>> posts = {
        {QStringLiteral("decoy"), QStringLiteral("天涯社区 NEAR Body a OR b")}};
    // The body is HTML, so the text is escaped and has to come back from its entities to be found.
    // The words around it put the match in the middle of the post.
    for (const QString& text : hostile)
        posts.append(
            {text, QStringLiteral("前面") + text.toHtmlEscaped() + QStringLiteral("后面")});
    storeThread(QStringLiteral("怪字"), posts);

    for (const QString& text : hostile)
        EXPECT_EQ(found(text), QStringList{text}) << text.toStdString();
    // The 11 entries and the decoy make 12 rows: the DROP TABLE text was searched for and not run.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0),
              hostile.size() + 1);
}

// The least a search takes is two characters, counted as whole characters and not as UTF-16 units.
TEST_F(SearchTest, TooShortATextIsRefused)
{
    // The post contains both one-character texts tried below, so the refusal is due to their
    // length and not to a lack of matches.
    storeThread(QStringLiteral("字"),
                {{QStringLiteral("wide"), QStringLiteral("生僻字𠀀𠀁在这里")}});
    // 𠀀 is one character in two UTF-16 units; a check of QString's size() would let it through.
    for (const QString& text : {QString(), QStringLiteral("字"), QStringLiteral("𠀀")}) {
        const StoreResult<SearchResults> result = library->search({text});
        EXPECT_EQ(result.error.kind, StoreError::Kind::TooShort) << text.toStdString();
        EXPECT_FALSE(result.error.message.isEmpty());
    }
    // Two characters outside the basic plane are two characters.
    EXPECT_EQ(found(QStringLiteral("𠀀𠀁")), QStringList{QStringLiteral("wide")});
    // Three characters in four UTF-16 units, with the match starting at the second of two
    // neighbouring surrogate pairs.
    EXPECT_EQ(found(QStringLiteral("𠀁在这")), QStringList{QStringLiteral("wide")});
}

TEST_F(SearchTest, ControlCharactersAreRefusedAndNeverMatchEveryPost)
{
    storeThread(QStringLiteral("控制"), {{QStringLiteral("plain"), QStringLiteral("天涯社区的帖子")},
                                        {QStringLiteral("other"), QStringLiteral("另一个<br>帖子")}});
    // A string of length 1 holding U+0000, not an empty one. Two of them are therefore long enough
    // to search for, and must be refused as InvalidText rather than TooShort.
    const QString nul(QChar(0));
    // The control character stands at the start, in the middle or at the end, and comes from each
    // range: below U+0020, U+007F itself, and U+0080 to U+009F.
    const QStringList texts = {
        nul + nul,
        nul + nul + nul,
        QStringLiteral("天涯") + nul,
        nul + QStringLiteral("天涯社区"),
        QStringLiteral("天") + nul + QStringLiteral("涯"),
        QStringLiteral("\"") + nul + QStringLiteral("\" OR 帖子"),
        QStringLiteral("天涯\t社区"),
        QStringLiteral("另一个\n帖子"),
        QStringLiteral("\x1b[31m天涯"),
        QStringLiteral("天涯\x7f"),
        QStringLiteral("天涯") + QChar(0x85),
    };
    for (const QString& text : texts) {
        // Traced as hex because control characters would be unreadable in the output, or change
        // how a terminal shows it.
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        const StoreResult<SearchResults> result = library->search({text});
        EXPECT_EQ(result.error.kind, StoreError::Kind::InvalidText);
        EXPECT_TRUE(result.error.message.contains(QStringLiteral("控制字符")))
            << result.error.message.toStdString();
        EXPECT_TRUE(result.value.hits.isEmpty());
    }
    // Without them the texts are found as ever.
    EXPECT_EQ(found(QStringLiteral("天涯社区")), QStringList{QStringLiteral("plain")});
    EXPECT_EQ(found(QStringLiteral("帖子")),
              (QStringList{QStringLiteral("plain"), QStringLiteral("other")}));
}

TEST_F(SearchTest, ThreadAuthorAndLimitNarrowTheResults)
{
    const qint32 first = storeThread(QStringLiteral("一"),
                                     {{QStringLiteral("a1"), QStringLiteral("天涯明月刀")},
                                      {QStringLiteral("a2"), QStringLiteral("天涯明月夜")}},
                                     QStringLiteral("李白"));
    const qint32 second =
        storeThread(QStringLiteral("二"), {{QStringLiteral("b1"), QStringLiteral("天涯明月光")}},
                    QStringLiteral("WangWei"));
    const QStringList all = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1")};
    // The field more tells that further hits exist, not that the limit was reached. Three posts
    // match: a limit of 2 gives a1 and a2 with more set, while a limit of 3 gives all three with
    // more clear.
    const struct
    {
        const char* name;
        qint32 threadId;
        const char* author;
        int limit;
        QStringList posts;
        bool more;
    } cases[] = {
        {"everywhere", 0, "", 100, all, false},
        {"one thread", second, "", 100, {QStringLiteral("b1")}, false},
        {"one author", 0, "李白", 100, {QStringLiteral("a1"), QStringLiteral("a2")}, false},
        {"a name in another letter case", 0, "wangwei", 100, {QStringLiteral("b1")}, false},
        {"author in another thread", first, "WangWei", 100, {}, false},
        {"part of a name is no name", 0, "李", 100, {}, false},
        {"limit", 0, "", 2, {QStringLiteral("a1"), QStringLiteral("a2")}, true},
        {"limit just enough", 0, "", 3, all, false},
    };
    // Two characters are found by reading every text, four by the index.
    for (const QString& text : {QStringLiteral("明月"), QStringLiteral("天涯明月")}) {
        // Every case runs for both texts, as the two lengths are answered in different ways and
        // must narrow alike.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + text.toStdString());
            const StoreResult<SearchResults> result =
                library->search({text, c.threadId, QString::fromUtf8(c.author), c.limit});
            ASSERT_TRUE(result.ok()) << result.error.message.toStdString();
            QStringList names;
            for (const SearchHit& hit : result.value.hits)
                names.append(names_.value(hit.postId));
            EXPECT_EQ(names, c.posts);
            EXPECT_EQ(result.value.more, c.more);
        }
    }
}

TEST_F(SearchTest, HitsCarryWhatAListOfResultsShows)
{
    const qint32 thread =
        storeThread(QStringLiteral("游记"),
                    {{QStringLiteral("p"), QStringLiteral("第一行<br>我们去了西湖，"
                                                          "风景很好")}},
                    QStringLiteral("旅行者"));
    const StoreResult<SearchResults> result = library->search({QStringLiteral("西湖")});
    ASSERT_TRUE(result.ok());
    // Stops the test here if the list is empty, since constFirst() may not be called on an empty
    // list.
    ASSERT_EQ(result.value.hits.size(), 1);
    const SearchHit& hit = result.value.hits.constFirst();
    EXPECT_EQ(hit.threadId, thread);
    // Looks the id up by its name, which works because only one post has that name.
    EXPECT_EQ(hit.postId, names_.key(QStringLiteral("p")));
    EXPECT_EQ(hit.pageId, QStringLiteral("8800"));
    EXPECT_EQ(hit.title, QStringLiteral("游记"));
    EXPECT_EQ(hit.author, QStringLiteral("旅行者"));
    // The line break of the body shows as a single space, since a snippet is one line.
    EXPECT_EQ(hit.snippet, QStringLiteral("第一行 我们去了西湖，风景很好"));
    // The offsets count within the snippet: 第一行, a space and 我们去了 are 8 characters, so the match
    // starts at 8 with length 2.
    EXPECT_EQ(hit.snippet.mid(hit.matchStart, hit.matchLength), QStringLiteral("西湖"));
}

// Two downloads stored page by page side by side: indexing one thread's
// waiting posts takes in every one of them, and only them, and leaves no
// post of the other thread outside both the index and the queue of posts
// waiting for it.
TEST_F(SearchTest, IndexingOneThreadOfTwoStoredSideBySideLosesNoPostOfEither)
{
    // storeThread() stores page 8800 of each thread, and the loop below adds two more pages to
    // each in turn, so the ids of the two threads alternate. A range of ids from the first
    // thread's lowest to its highest would also take in posts of the second.
    const qint32 first = storeThread(QStringLiteral("甲帖"),
                                     {{QStringLiteral("first 1"), QStringLiteral("甲帖第一页的长江")}});
    const qint32 second = storeThread(QStringLiteral("乙帖"),
                                      {{QStringLiteral("second 1"), QStringLiteral("乙帖第一页的长江")}});
    for (const auto& [thread, page, text] :
         {std::tuple{first, QStringLiteral("8801"), QStringLiteral("甲帖第二页的长江")},
          std::tuple{second, QStringLiteral("8801"), QStringLiteral("乙帖第二页的长江")},
          std::tuple{first, QStringLiteral("8802"), QStringLiteral("甲帖第三页的长江")},
          std::tuple{second, QStringLiteral("8802"), QStringLiteral("乙帖第三页的长江")}})
        ASSERT_TRUE(library->replacePagePosts(thread, page, {{header(QStringLiteral("网友甲"), ++serial), text}})
                        .ok());
    // Only the first thread is indexed. The tables must be looked at before anything is searched
    // for, because a search may itself index the posts that wait.
    ASSERT_TRUE(library->indexThreadPosts(first).ok());

    // Collects the single id column of a query as a set, so that the checks below can use
    // difference, intersection and union whatever the row order.
    const auto ids = [&](const QString& sql) {
        QSet<qint64> found;
        for (Query rows = db().query(sql); !rows.eof(); rows.next())
            found.insert(rows.integer(0));
        return found;
    };
    // Asks the FTS5 table itself instead of library->search(), which also finds waiting posts. The
    // phrase occurs in all six bodies, so the result is every post indexed.
    const QSet<qint64> indexed =
        ids(QStringLiteral("SELECT rowid FROM SearchIndex WHERE SearchIndex MATCH '\"页的长江\"'"));
    const QSet<qint64> waiting = ids(QStringLiteral("SELECT PostID FROM SearchQueue"));
    // Nothing is left over when the indexed posts are taken from the first thread's, so all three
    // of them are in.
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = %1").arg(first)) - indexed,
              QSet<qint64>{});
    EXPECT_EQ(indexed & waiting, QSet<qint64>{});
    // With the empty intersection above, this puts every post in exactly one place: three indexed,
    // three waiting.
    EXPECT_EQ(indexed + waiting, ids(QStringLiteral("SELECT ID FROM tblArticles")));
    // The other thread's posts wait for their own thread's turn, however
    // they lie among the first one's: indexing a thread costs its own posts.
    EXPECT_EQ(waiting, ids(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = %1").arg(second)));
    EXPECT_TRUE(indexIsSound());
    // What still waits is found all the same.
    EXPECT_EQ(found(QStringLiteral("三页的长江")).size(), 2);
}

// Takes the same few posts through rewriting, deletion, edits by another program, compaction and a
// deleted category, searching after each. The steps build on one another, so their order matters.
TEST_F(SearchTest, TheIndexFollowsEveryChangeOfThePosts)
{
    const qint32 kept = storeThread(QStringLiteral("留下"),
                                    {{QStringLiteral("kept"), QStringLiteral("留下的长江大桥")}});
    const qint32 gone = storeThread(QStringLiteral("删除"),
                                    {{QStringLiteral("gone"), QStringLiteral("删掉的长江大桥")}});
    ASSERT_EQ(found(QStringLiteral("长江大桥")),
              (QStringList{QStringLiteral("kept"), QStringLiteral("gone")}));

    // The page stored again with a new text rewrites its post.
    ASSERT_TRUE(library
                    ->replacePagePosts(
                        kept, QStringLiteral("8800"),
                        {{header(QStringLiteral("网友甲"), 1), QStringLiteral("改过的黄河大桥")}})
                    .ok());
    // The old text must be gone from the index, not just joined by the new one.
    EXPECT_EQ(found(QStringLiteral("长江")), QStringList{QStringLiteral("gone")});
    // The name hangs on the id, so the rewritten post has kept its row. The header passed above,
    // with author 网友甲 and serial 1, is the one storeThread() first gave it.
    EXPECT_EQ(found(QStringLiteral("黄河大桥")), QStringList{QStringLiteral("kept")});

    ASSERT_TRUE(library->deleteThread(gone).ok());
    EXPECT_EQ(found(QStringLiteral("长江")), QStringList{});
    // Deleting the thread must remove its post's row from SearchText as well; the one left is the
    // kept post's.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM SearchText")).integer(0), 1);

    // Another program adds a post and edits one, knowing nothing of the index.
    library.reset();
    // The library is closed first, so these changes reach the file without any of its code
    // running. With the other thread deleted, ID <> 900 selects just the kept post.
    sqlite3(path,
            QStringLiteral("INSERT INTO tblArticles (ID, TopicID, FPostTitle, FPostContent, "
                           "FPosturl) VALUES (900, %1, 'h900', '<b>别处</b>写的珠江大桥', '1');"
                           "UPDATE tblArticles SET FPostContent = '又改成钱塘江大桥' "
                           "WHERE ID <> 900;")
                .arg(kept));
    reopen();
    // This post did not pass through storeThread(), so its name is entered by hand under the fixed
    // id of the INSERT.
    names_.insert(900, QStringLiteral("other program"));
    EXPECT_EQ(found(QStringLiteral("珠江大桥")), QStringList{QStringLiteral("other program")});
    EXPECT_EQ(found(QStringLiteral("黄河")), QStringList{});
    EXPECT_EQ(found(QStringLiteral("钱塘江")), QStringList{QStringLiteral("kept")});

    FileOps ops;
    const UpkeepResult compacted = LibraryCompactor(ops).compact(*library);
    ASSERT_TRUE(compacted.ok()) << compacted.message.toStdString();
    // The names still fit after compaction, so the posts have kept their ids, which tie the index
    // to the articles.
    EXPECT_EQ(found(QStringLiteral("大桥")),
              (QStringList{QStringLiteral("kept"), QStringLiteral("other program")}));
    EXPECT_EQ(found(QStringLiteral("钱塘江大桥")), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(indexIsSound());

    // The new row has to get an id above 900, as nameIds() gives the name to the highest one.
    const qint32 filed = storeThread(QStringLiteral("分类"),
                                     {{QStringLiteral("filed"), QStringLiteral("分类里的大桥")}});
    ASSERT_TRUE(library->addCategory(QStringLiteral("桥"), 0).ok());
    // Files the thread straight in the table. This and deleteCategory(1) rely on the category just
    // added having id 1.
    db().execute(QStringLiteral("UPDATE tblTopics SET CatID = 1 WHERE ID = ?"), {filed});
    // A category deleted keeps its threads' posts, and they stay found.
    ASSERT_TRUE(library->deleteCategory(1).ok());
    EXPECT_EQ(found(QStringLiteral("大桥")),
              (QStringList{QStringLiteral("kept"), QStringLiteral("other program"), QStringLiteral("filed")}));
    ASSERT_TRUE(library->deleteThread(filed).ok());
    EXPECT_EQ(found(QStringLiteral("大桥")),
              (QStringList{QStringLiteral("kept"), QStringLiteral("other program")}));
    EXPECT_TRUE(indexIsSound());
}

} // namespace

// A body's text worked out with its page is what the index holds for it,
// taken as it is; a body without one, or whose UTF-16 is broken (it reads
// back otherwise once stored), is read from the stored body.
TEST_F(SearchTest, TheIndexTakesTheTextWorkedOutWithThePageForItsBody)
{
    struct Case
    {
        const char* name;
        QString body;
        // The text handed over with the page; nullopt when there is none, which differs from an
        // empty text.
        std::optional<QString> given;
        QString indexed; // empty: post_text of the stored body
    };
    // 0xD800 is the first half of a surrogate pair, and 字 cannot be its second half. Such a string
    // cannot be converted to UTF-8 and back unchanged.
    const QString broken = QStringLiteral("断开的") + QChar(0xD800) + QStringLiteral("字");
    // Where a given text differs from the body's own, the result shows which was used: 给定的文字 must
    // be indexed although the body says 黄河大桥, and 不该用的文字 must not be.
    const QList<Case> cases = {
        {"worked out", QStringLiteral("<p>长江&amp;大桥<br>第二行</p>"),
         PostText::fromBody(QStringLiteral("<p>长江&amp;大桥<br>第二行</p>")), QString()},
        {"taken as given", QStringLiteral("<b>黄河</b>大桥"), QStringLiteral("给定的文字"),
         QStringLiteral("给定的文字")},
        {"none given", QStringLiteral("珠江<i>大桥</i>"), std::nullopt, QString()},
        {"broken UTF-16", broken, QStringLiteral("不该用的文字"), QString()},
    };
    const StoreResult<ThreadRecord> thread = library->addThread(
        QStringLiteral("给定文字"), QStringLiteral("网友甲"), QStringLiteral("http://www.tianya.cn/t/2.shtml"));
    ASSERT_TRUE(thread.ok());
    QList<PagePost> page;
    for (const Case& c : cases)
        page.append({header(QStringLiteral("网友甲"), ++serial), c.body, std::nullopt, c.given});
    ASSERT_TRUE(library->replacePagePosts(thread.value.id, QStringLiteral("1"), page).ok());
    // Run before the query below, which reads SearchText directly and so would not cause waiting
    // posts to be indexed.
    ASSERT_TRUE(library->indexThreadPosts(thread.value.id).ok());

    // Reads each indexed text next to what post_text makes of the stored body now. Ordering by id
    // gives the rows in the order of cases, so the loop can step through both together.
    Query rows = db().query(QStringLiteral("SELECT x.Body, post_text(a.FPostContent) FROM SearchText x "
                                           "JOIN tblArticles a ON a.ID = x.ID ORDER BY a.ID"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the columns are read: a post missing from SearchText drops out of the
        // join and leaves a row too few.
        ASSERT_FALSE(rows.eof());
        // An empty expectation stands for the text of the stored body, so the broken case is
        // compared with what was really stored rather than with the string in memory.
        EXPECT_EQ(rows.text(0), c.indexed.isEmpty() ? rows.text(1) : c.indexed);
        rows.next();
    }
    EXPECT_TRUE(rows.eof());
    // The given text must have reached the searchable index too, not just SearchText.
    EXPECT_EQ(found(QStringLiteral("给定的文字")).size(), 1);
    EXPECT_TRUE(indexIsSound());
}
