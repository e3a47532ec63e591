#include "LibraryFixture.h"

#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/SystemError.h"
#include "support/FirstSchemaLibrary.h"

#include <QFile>

#include <random>
#include <tuple>

namespace {

QString header(const QString& author, int serial)
{
    return QStringLiteral("作者：%1　回复日期：2011-3-%2 10:00:00").arg(author).arg(serial);
}

// Two-character searches, which the index of pairs answers: every one is
// held against reading every post's text (SearchIndex::scan), hit by hit.
class SearchPairsTest : public LibraryFixture
{
protected:
    qint32 storeThread(const QString& title, const QStringList& bodies,
                       const QString& author = QStringLiteral("网友甲"))
    {
        const StoreResult<ThreadRecord> thread =
            library->addThread(title, author, QStringLiteral("http://www.tianya.cn/t/1.shtml"));
        EXPECT_TRUE(thread.ok()) << thread.error.message.toStdString();
        QList<PagePost> page;
        for (const QString& body : bodies)
            page.append({header(author, ++serial), body});
        EXPECT_TRUE(library->replacePagePosts(thread.value.id, QStringLiteral("1"), page).ok());
        // Indexed as a download indexes its pages, after storing them.
        EXPECT_TRUE(library->indexThreadPosts(thread.value.id).ok());
        return thread.value.id;
    }

    // The search's hits are those of reading every text, with their snippets.
    void expectAsScan(const SearchRequest& request)
    {
        SCOPED_TRACE(request.text.toStdString());
        const StoreResult<SearchResults> found = library->search(request);
        ASSERT_TRUE(found.ok()) << found.error.message.toStdString();
        const SearchResults scanned = SearchIndex::scan(db(), request);
        EXPECT_EQ(found.value.more, scanned.more);
        ASSERT_EQ(found.value.hits.size(), scanned.hits.size());
        for (qsizetype i = 0; i < scanned.hits.size(); ++i) {
            const SearchHit& a = found.value.hits.at(i);
            const SearchHit& b = scanned.hits.at(i);
            EXPECT_EQ(std::tie(a.postId, a.threadId, a.pageId, a.title, a.author, a.snippet,
                               a.matchStart, a.matchLength),
                      std::tie(b.postId, b.threadId, b.pageId, b.title, b.author, b.snippet,
                               b.matchStart, b.matchLength));
        }
    }

    // The posts whose text the index of pairs holds the pair in, by id.
    QList<qint64> pairHolders(const QString& pair)
    {
        QString quoted = pair;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        QList<qint64> ids;
        for (Query rows = db().query(QStringLiteral("SELECT rowid FROM SearchPairs WHERE "
                                                    "SearchPairs MATCH ? ORDER BY rowid"),
                                     {QLatin1Char('"') + quoted + QLatin1Char('"')});
             !rows.eof(); rows.next())
            ids.append(rows.integer(0));
        return ids;
    }

    QList<qint64> hitIds(const QString& text)
    {
        QList<qint64> ids;
        for (const SearchHit& hit : library->search({text}).value.hits)
            ids.append(hit.postId);
        return ids;
    }

    // The index of pairs holds what its texts hold, and no change waits.
    bool pairsAreInStep()
    {
        try {
            db().execute(QStringLiteral(
                "INSERT INTO SearchPairs (SearchPairs, rank) VALUES ('integrity-check', 1)"));
        } catch (const StoreFailure& fault) {
            ADD_FAILURE() << fault.message().toStdString();
            return false;
        }
        return db().query(QStringLiteral("SELECT count(*) FROM SearchPairQueue")).integer(0) == 0;
    }

    qint64 postId(const QString& bodyPart)
    {
        return db().query(QStringLiteral("SELECT ID FROM tblArticles WHERE instr(FPostContent, ?) "
                                         "ORDER BY ID LIMIT 1"),
                          {bodyPart})
            .integer(0);
    }

    int serial = 0;
};

TEST_F(SearchPairsTest, TwoCharactersAreFoundAsReadingEveryTextFindsThem)
{
    storeThread(QStringLiteral("杭州美食"),
                {QStringLiteral("　　天涯社区的朋友们好！<br>　　今天聊聊杭州的美食。"),
                 QStringLiteral("欢迎来到天<b>涯</b>社区"),
                 QStringLiteral("买了iPhone手机"), QStringLiteral("IPHONE 也好"),
                 QStringLiteral("iphone 也罢"),
                 QStringLiteral("哈哈哈哈，哈哈！"),
                 QStringLiteral("AT&amp;T 手机 &lt;100&nbsp;元"),
                 QStringLiteral("生僻字𠀀𠀁在这里"),
                 QStringLiteral("<a href=\"http://www.tianya.cn/淘宝\">看这里</a>"),
                 QStringLiteral("前\"后 a*b \"\" NEAR(x) c:d ^e -f +g (h) 'i' %_ \\% OR AND NOT"),
                 QStringLiteral("Ä大写ä小写")},
                QStringLiteral("WangWei"));
    storeThread(QStringLiteral("另一帖"),
                {QStringLiteral("社区　规则"), QStringLiteral("社 区"), QString()});

    const QStringList texts = {
        // Chinese, with ideographic spaces before and within.
        QStringLiteral("社区"), QStringLiteral("　天"), QStringLiteral("　　"),
        QStringLiteral("区　"), QStringLiteral("社 "),
        // Across a tag, and where the pair spans two words.
        QStringLiteral("涯社"), QStringLiteral("们好"), QStringLiteral("好！"),
        // ASCII in any letter case, and beside Chinese.
        QStringLiteral("ph"), QStringLiteral("PH"), QStringLiteral("e手"), QStringLiteral("NE"),
        QStringLiteral("e "), QStringLiteral(" i"), QStringLiteral("T&"), QStringLiteral("<1"),
        // Only ASCII letters are one in either case, as everywhere else.
        QStringLiteral("ä大"), QStringLiteral("Ä大"), QStringLiteral("ä小"),
        // The pair twice and more in a post.
        QStringLiteral("哈哈"), QStringLiteral("，哈"),
        // Characters outside the basic plane.
        QStringLiteral("𠀀𠀁"), QStringLiteral("字𠀀"),
        // FTS5's operators and quotes, and LIKE's wildcards.
        QStringLiteral("\"后"), QStringLiteral("\"\""), QStringLiteral("a*"), QStringLiteral("*b"),
        QStringLiteral("R("), QStringLiteral("c:"), QStringLiteral("^e"), QStringLiteral("-f"),
        QStringLiteral("+g"), QStringLiteral("(h"), QStringLiteral("'i"), QStringLiteral("%_"),
        QStringLiteral("\\%"), QStringLiteral("OR"), QStringLiteral("*\""), QStringLiteral("__"),
        QStringLiteral("%%"),
        // Markup and addresses are no text.
        QStringLiteral("淘宝"), QStringLiteral("<b"), QStringLiteral("nb"),
        // In no post.
        QStringLiteral("鑫龘"),
    };
    for (const QString& text : texts)
        expectAsScan({text});
    EXPECT_TRUE(pairsAreInStep());

    // The index holds each pair once per post, and the search used it: a
    // post it holds no pair for is not found, though its text has it.
    const qint64 laughs = postId(QStringLiteral("哈哈哈哈"));
    EXPECT_EQ(pairHolders(QStringLiteral("哈哈")), QList<qint64>{laughs});
    EXPECT_EQ(hitIds(QStringLiteral("哈哈")), QList<qint64>{laughs});
    db().execute(QStringLiteral("INSERT INTO SearchPairs (SearchPairs, rowid, Body) SELECT "
                                "'delete', ID, Body FROM SearchText WHERE ID = ?"),
                 {laughs});
    EXPECT_TRUE(hitIds(QStringLiteral("哈哈")).isEmpty());
    EXPECT_EQ(hitIds(QStringLiteral("哈哈哈")), QList<qint64>{laughs});
}

TEST_F(SearchPairsTest, ThreadAuthorAndLimitNarrowAsTheyDoForEveryText)
{
    const qint32 first = storeThread(QStringLiteral("一"),
                                     {QStringLiteral("明月几时有"), QStringLiteral("明月光"),
                                      QStringLiteral("床前明月")},
                                     QStringLiteral("李白"));
    const qint32 second = storeThread(QStringLiteral("二"),
                                      {QStringLiteral("明月松间照"), QStringLiteral("清泉")},
                                      QStringLiteral("WangWei"));
    for (const SearchRequest& request :
         {SearchRequest{QStringLiteral("明月")}, SearchRequest{QStringLiteral("明月"), second},
          SearchRequest{QStringLiteral("明月"), 0, QStringLiteral("李白")},
          SearchRequest{QStringLiteral("明月"), 0, QStringLiteral("wangwei")},
          SearchRequest{QStringLiteral("明月"), first, QStringLiteral("WangWei")},
          SearchRequest{QStringLiteral("明月"), 0, {}, 2},
          SearchRequest{QStringLiteral("明月"), 0, {}, 4},
          SearchRequest{QStringLiteral("明月"), first, {}, 1}})
        expectAsScan(request);
}

// Texts of a few characters, drawn at random, searched for every pair of
// those characters: each search is held against reading every text.
TEST_F(SearchPairsTest, EveryPairOfAFewCharactersIsFoundAsReadingEveryTextFindsIt)
{
    const QString alphabet = QStringLiteral("天涯　 aAbB\"*'");
    std::mt19937 random(7);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    QStringList bodies;
    for (int i = 0; i < 150; ++i) {
        QString body;
        for (int n = length(random); n > 0; --n)
            body += alphabet.at(pick(random));
        bodies.append(body.toHtmlEscaped());
    }
    storeThread(QStringLiteral("随机"), bodies);
    for (const QChar a : alphabet) {
        for (const QChar b : alphabet)
            expectAsScan({QString(a) + b, 0, {}, 1000});
    }
    EXPECT_TRUE(pairsAreInStep());
}

TEST_F(SearchPairsTest, ThePairsFollowEveryChangeOfThePosts)
{
    const qint32 kept = storeThread(QStringLiteral("留下"), {QStringLiteral("长江大桥长江")});
    const qint32 gone = storeThread(QStringLiteral("删除"), {QStringLiteral("删掉的长江")});
    const qint64 keptPost = postId(QStringLiteral("长江大桥"));
    const qint64 gonePost = postId(QStringLiteral("删掉的"));
    ASSERT_EQ(hitIds(QStringLiteral("长江")), (QList<qint64>{keptPost, gonePost}));

    // The page stored again with a new text rewrites its post.
    ASSERT_TRUE(library
                    ->replacePagePosts(kept, QStringLiteral("1"),
                                       {{header(QStringLiteral("网友甲"), 1),
                                         QStringLiteral("改成黄河")}})
                    .ok());
    EXPECT_EQ(hitIds(QStringLiteral("长江")), QList<qint64>{gonePost});
    EXPECT_EQ(hitIds(QStringLiteral("黄河")), QList<qint64>{keptPost});
    EXPECT_EQ(pairHolders(QStringLiteral("长江")), QList<qint64>{gonePost});

    ASSERT_TRUE(library->deleteThread(gone).ok());
    EXPECT_TRUE(hitIds(QStringLiteral("长江")).isEmpty());
    EXPECT_TRUE(pairHolders(QStringLiteral("长江")).isEmpty());
    EXPECT_TRUE(pairsAreInStep());

    // Another program adds a post and edits one, knowing nothing of either index.
    library.reset();
    sqlite3(path, QStringLiteral("INSERT INTO tblArticles (ID, TopicID, FPostTitle, FPostContent, "
                                 "FPosturl) VALUES (900, %1, 'h900', '<b>别处</b>写的珠江', '1');"
                                 "UPDATE tblArticles SET FPostContent = '又改成钱塘江' "
                                 "WHERE ID = %2;")
                      .arg(kept)
                      .arg(keptPost));
    reopen();
    EXPECT_EQ(hitIds(QStringLiteral("珠江")), QList<qint64>{900});
    EXPECT_EQ(hitIds(QStringLiteral("塘江")), QList<qint64>{keptPost});
    EXPECT_TRUE(hitIds(QStringLiteral("黄河")).isEmpty());
    for (const QString& text : {QStringLiteral("成钱"), QStringLiteral("写的"), QStringLiteral("处写")})
        expectAsScan({text});
    EXPECT_TRUE(pairsAreInStep());
}

// What a build before the index of pairs does when it indexes a post that
// another program changed: SearchText's row goes and comes back with the
// text of now, and the trigram index follows; and when it deletes a post
// and compacts the library. The sqlite3 shell has no tokenizer of pairs, as
// that build had none.
const QString kEarlierBuildIndexes = QStringLiteral(
    "UPDATE tblArticles SET FPostContent = '早先的版本写了黄河' WHERE ID = %1;"
    "INSERT INTO SearchIndex (SearchIndex, rowid, Body) SELECT 'delete', ID, Body FROM SearchText "
    "WHERE ID IN (SELECT PostID FROM SearchQueue);"
    "DELETE FROM SearchText WHERE ID IN (SELECT PostID FROM SearchQueue);"
    "INSERT INTO SearchText (ID, Author, Body) VALUES (%1, '网友甲', '早先的版本写了黄河');"
    "INSERT INTO SearchIndex (rowid, Body) SELECT ID, Body FROM SearchText WHERE ID = %1;"
    "DELETE FROM SearchQueue;"
    "DELETE FROM tblArticles WHERE ID = %2;"
    "INSERT INTO SearchIndex (SearchIndex, rowid, Body) SELECT 'delete', ID, Body FROM SearchText "
    "WHERE ID = %2;"
    "DELETE FROM SearchText WHERE ID = %2; DELETE FROM SearchQueue;"
    "VACUUM;");

TEST_F(SearchPairsTest, WhatAnEarlierBuildChangedIsFollowedAndUntilThenNotTakenFromThePairs)
{
    storeThread(QStringLiteral("旧"), {QStringLiteral("长江以南"), QStringLiteral("长江以北"),
                                      QStringLiteral("黄河以东")});
    const qint64 edited = postId(QStringLiteral("长江以南"));
    const qint64 deleted = postId(QStringLiteral("长江以北"));
    const qint64 untouched = postId(QStringLiteral("黄河以东"));
    library.reset();
    sqlite3(path, kEarlierBuildIndexes.arg(edited).arg(deleted));
    ASSERT_EQ(sqlite3(path, QStringLiteral("SELECT count(*) FROM SearchQueue")), QStringLiteral("0"));
    ASSERT_EQ(sqlite3(path, QStringLiteral("SELECT PostID FROM SearchPairQueue ORDER BY PostID")),
              QStringLiteral("%1\n%2").arg(edited).arg(deleted));
    const QString copy = dir.path(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(path, copy));

    // A library that may not be written reads every text instead of the
    // pairs that are behind it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    reopen();
    ASSERT_TRUE(library->isReadOnly());
    EXPECT_EQ(hitIds(QStringLiteral("黄河")), (QList<qint64>{edited, untouched}));
    EXPECT_TRUE(hitIds(QStringLiteral("长江")).isEmpty());
    for (const QString& text : {QStringLiteral("黄河"), QStringLiteral("长江"), QStringLiteral("以北")})
        expectAsScan({text});

    // One that may be written brings the pairs in step first.
    path = copy;
    reopen();
    EXPECT_EQ(hitIds(QStringLiteral("黄河")), (QList<qint64>{edited, untouched}));
    EXPECT_TRUE(pairsAreInStep());
    EXPECT_EQ(pairHolders(QStringLiteral("黄河")), (QList<qint64>{edited, untouched}));
    EXPECT_TRUE(pairHolders(QStringLiteral("长江")).isEmpty());
    for (const QString& text : {QStringLiteral("黄河"), QStringLiteral("长江"), QStringLiteral("以北")})
        expectAsScan({text});
}

constexpr int kPosts = 2500; // more than one batch of indexing
constexpr int kOthers = 3;   // posts that other programs added

// A library of the current version as an earlier build made it: the
// trigram index without the pairs, with posts that other programs added
// waiting for the index.
class SearchPairsUpgradeTest : public SearchPairsTest
{
protected:
    void SetUp() override
    {
        SearchPairsTest::SetUp();
        QStringList bodies;
        for (int i = 1; i <= kPosts; ++i)
            bodies.append(QStringLiteral("<p>第%1楼：<b>天</b>涯&amp;海角</p>").arg(i));
        storeThread(QStringLiteral("老帖子"), bodies);
        library.reset();
        sqlite3(path,
                withoutPairsSql() +
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) INSERT INTO tblArticles (TopicID, FPostTitle, "
                                   "FPostContent, FPosturl) SELECT 1, '作者：路人　回复日期：' || i, "
                                   "'别处写的第' || i || '个海角', '2' FROM n;")
                        .arg(kOthers));
        ASSERT_EQ(sqlite3(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE "
                                               "'SearchPair%'")),
                  QStringLiteral("0"));
    }

    void expectSearchedAsScan()
    {
        for (const QString& text :
             {QStringLiteral("海角"), QStringLiteral("9楼"), QStringLiteral("&海"),
              QStringLiteral("写的"), QStringLiteral("天涯&海角"), QStringLiteral("amp")})
            expectAsScan({text, 0, {}, kPosts + kOthers + 5});
    }
};

// The window opens its library with the check for damage after the window
// shows; the pairs are added all the same, as an upgrade is.
class SearchPairsUpgradeWhenTest : public SearchPairsUpgradeTest,
                                   public testing::WithParamInterface<Library::DamageCheckTime>
{
};

INSTANTIATE_TEST_SUITE_P(EitherCheck, SearchPairsUpgradeWhenTest,
                         testing::Values(Library::DamageCheckTime::AtOnce,
                                         Library::DamageCheckTime::InBackground));

TEST_P(SearchPairsUpgradeWhenTest, ALibraryWithoutThePairsGetsThemWithProgressWhenOpened)
{
    QList<std::pair<qint64, qint64>> reports;
    StoreError error;
    library = Library::open(
        path, &error, [&](qint64 done, qint64 total) { reports.append({done, total}); }, GetParam());
    ASSERT_TRUE(library) << error.message.toStdString();
    EXPECT_TRUE(library->upgradeFailure().ok());

    // The pairs of every text indexed so far.
    ASSERT_GE(reports.size(), 3);
    EXPECT_EQ(reports.constFirst(), std::make_pair(qint64(0), qint64(kPosts)));
    EXPECT_EQ(reports.constLast(), std::make_pair(qint64(kPosts), qint64(kPosts)));
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports.at(i).first, reports.at(i - 1).first);
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_TRUE(SearchIndex::hasPairs(db()));
    EXPECT_TRUE(pairsAreInStep());
    EXPECT_EQ(pairHolders(QStringLiteral("海角")).size(), kPosts);
    // The posts that waited are indexed at the first search, pairs and all.
    expectSearchedAsScan();
    EXPECT_EQ(pairHolders(QStringLiteral("海角")).size(), kPosts + kOthers);
    EXPECT_TRUE(pairsAreInStep());

    // Opened again, nothing is left to do.
    library.reset();
    const QString upgraded = sqlite3(path, QStringLiteral(".dump"));
    reopen();
    EXPECT_EQ(sqlite3(path, QStringLiteral(".dump")), upgraded);
}

TEST_F(SearchPairsUpgradeTest, PairsThatCannotBeWrittenNowAreAddedAtALaterOpening)
{
    // The pairs' second batch fails as a full disk would.
    int calls = 0;
    StoreError error;
    library = Library::open(path, &error, [&](qint64, qint64) {
        if (++calls == 2)
            throw StoreFailure(StoreError::Kind::NoSpace, noSpaceText());
    });
    ASSERT_TRUE(library) << error.message.toStdString();
    ASSERT_EQ(calls, 2);
    // The library is of this version and may be written; it is searched
    // and written without the pairs.
    EXPECT_TRUE(library->upgradeFailure().ok());
    EXPECT_FALSE(library->isReadOnly());
    EXPECT_FALSE(SearchIndex::hasPairs(db()));
    expectSearchedAsScan();
    storeThread(QStringLiteral("新帖"), {QStringLiteral("新写的海角")});
    expectSearchedAsScan();

    reopen();
    EXPECT_TRUE(SearchIndex::hasPairs(db()));
    EXPECT_TRUE(pairsAreInStep());
    EXPECT_EQ(pairHolders(QStringLiteral("海角")).size(), kPosts + kOthers + 1);
    expectSearchedAsScan();
}

TEST_F(SearchPairsUpgradeTest, AReadOnlyLibraryWithoutThePairsIsSearchedAsBefore)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    reopen();
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_TRUE(library->upgradeFailure().ok());
    EXPECT_FALSE(SearchIndex::hasPairs(db()));
    // The posts that other programs added cannot be indexed in a library
    // that may not be written: every text is read, and they are found too.
    SearchRequest request{QStringLiteral("海角")};
    request.limit = kPosts + kOthers + 5;
    const StoreResult<SearchResults> found = library->search(request);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value.hits.size(), kPosts + kOthers);
    expectAsScan({QStringLiteral("9楼"), 0, {}, kPosts});
}

} // namespace
