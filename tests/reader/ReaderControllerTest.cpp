#include "ReaderLibrary.h"
#include "support/WindowParts.h"

#include "app/ViewerStatus.h"
#include "app/WindowTexts.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarks.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The window's state over a library with two starters, the reader wired in.
class ReaderControllerTest : public ::testing::Test, public WindowParts
{
protected:
    ReaderControllerTest()
    {
        const StoreError error = session.open(lib.path());
        EXPECT_TRUE(error.ok()) << error.message.toStdString();
        reader.setPageFilePath(lib.folder() + QStringLiteral("/TEMP.html"));
        reader.setHelpHtml(QStringLiteral("<p>help</p>"));
        reader.setDownloadTitle(QStringLiteral("downloaded"));
    }

    void SetUp() override
    {
        t1 = lib.addThread(
            QStringLiteral("First"), QStringLiteral("Bob"),
            QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));
        t2 = lib.addThread(QStringLiteral("Second"), QStringLiteral("Bob"));
        t3 = lib.addThread(QStringLiteral("Third"), QStringLiteral("Amy"));
        lib.addPost(t1, QStringLiteral("Bob"), QStringLiteral("b1"));
        lib.addPost(t1, QStringLiteral("Carl"), QStringLiteral("c1"));
        lib.addRaw(t1, QStringLiteral("作者：nobody without date"), QStringLiteral("x"));
        lib.addPost(t1, QStringLiteral("bob"), QStringLiteral("b2"));
        lib.addPost(t3, QStringLiteral("Amy"), QStringLiteral("a1"));
        fillTree();
    }

    void fillTree() { reader.fillAuthorTree(); }

    QByteArray pageFile()
    {
        QFile file(reader.pageFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Selects the starter's node and clicks the thread of the given title.
    int clickThread(const QString& starter, const QString& title)
    {
        reader.SelectAuthorNode(tree.indexOfKey(keyOf(starter)));
        for (int i = 1; i <= list.count(); ++i) {
            if (list.item(i).column(1) == title) {
                reader.ListItemClick(i);
                return i;
            }
        }
        ADD_FAILURE() << "no thread " << title.toStdString();
        return 0;
    }

    QString keyOf(const QString& starter)
    {
        for (int i = 1; i <= tree.nodeCount(); ++i) {
            if (tree.node(i).text == starter)
                return tree.node(i).key;
        }
        return QString();
    }

    ReaderLibrary lib;
    qint32 t1 = 0, t2 = 0, t3 = 0;
};

TEST_F(ReaderControllerTest, CodesLabelCountsStartersAndThreads)
{
    reader.SelectAuthorNode(1);
    EXPECT_EQ(reader.codesText(), QStringLiteral("Velmora Downloader共 2 位作者。 "));
    reader.SelectAuthorNode(tree.indexOfKey(keyOf(QStringLiteral("Bob"))));
    EXPECT_EQ(reader.codesText(), QStringLiteral("Velmora Downloader\\Bob下共 2 篇帖子。 "));
    EXPECT_EQ(reader.nodeText(), QStringLiteral("Bob"));

    lib.db().execute(QStringLiteral("DELETE FROM tblTopics WHERE FAuthor = 'Amy'"));
    fillTree();
    reader.SelectAuthorNode(1);
    EXPECT_EQ(reader.codesText(), QStringLiteral("Velmora Downloader共1位作者。 "));

    lib.db().execute(QStringLiteral("DELETE FROM tblTopics"));
    fillTree();
    reader.SelectAuthorNode(1);
    EXPECT_EQ(reader.codesText(), QStringLiteral("Velmora Downloader共 0 位作者。 "));
}

TEST_F(ReaderControllerTest, TreeClickSetsStatesAndShowsTheHelpPage)
{
    reader.SelectAuthorNode(2);
    EXPECT_EQ(viewer.pages, QStringList{reader.helpHtml()});
    EXPECT_EQ(list.count(), 1); // Amy sorts first
    EXPECT_TRUE(states.isEnabled(QStringLiteral("tBar3.M_EDIT")));
    EXPECT_TRUE(states.isEnabled(QStringLiteral("mnuDelCat")));
    EXPECT_FALSE(states.isEnabled(QStringLiteral("tBar2.M_DEL")));
    EXPECT_FALSE(states.isEnabled(QStringLiteral("MnuDeleteCode")));
    EXPECT_EQ(reader.categoryId(), 0); // "C0"
    EXPECT_EQ(reader.nodeIndex(), 2);

    const QStringList authorsBefore = reader.authors();
    reader.SelectAuthorNode(1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(states.isEnabled(QStringLiteral("tBar3.M_EDIT")));
    EXPECT_FALSE(states.isEnabled(QStringLiteral("mnuEditCat")));
    EXPECT_EQ(viewer.pages.size(), 2);
    EXPECT_EQ(reader.authors(), authorsBefore);
}

TEST_F(ReaderControllerTest, SelectAuthorNodeAboveTheCountSelectsTheRoot)
{
    reader.SelectAuthorNode(99);
    EXPECT_EQ(tree.selectedIndex(), 1);
    EXPECT_EQ(reader.categoryId(), 0);
}

TEST_F(ReaderControllerTest, FirstActivationOnlySelectsTheFirstStarter)
{
    reader.Activate();
    EXPECT_EQ(tree.selectedIndex(), 2);
    reader.SelectAuthorNode(1);
    reader.Activate();
    EXPECT_EQ(tree.selectedIndex(), 1);
}

TEST_F(ReaderControllerTest, ItemClickShowsTheStartersPostsAndPreparesTheFilters)
{
    QSignalSpy address(&reader, &ReaderController::threadAddressChosen);
    EXPECT_FALSE(states.isEnabled(QStringLiteral("Combo1")));
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    EXPECT_TRUE(prompts.shown.isEmpty())
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reader.threadId(), t1);
    EXPECT_TRUE(reader.threadSelected());
    EXPECT_EQ(reader.selectedOption(), 1);
    EXPECT_EQ(reader.authors(), (QStringList{QStringLiteral("Bob"), QStringLiteral("Carl")}));
    for (const char* name : {"Ob0", "Ob1", "Combo1", "MnuDeleteCode", "mnuEditCode", "tBar2.M_DEL"})
        EXPECT_TRUE(states.isEnabled(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(states.isEnabled(QStringLiteral("tBar3.M_DEL")));
    ASSERT_EQ(address.size(), 1);
    EXPECT_EQ(address.at(0).at(0).toString(),
              QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));

    EXPECT_EQ(viewer.files, QStringList{reader.pageFilePath()});
    const QByteArray page = pageFile();
    EXPECT_TRUE(page.contains(">b1<"));
    EXPECT_TRUE(page.contains(">b2<")); // "bob" is Bob by the engine's text equality
    EXPECT_FALSE(page.contains(">c1<"));
    EXPECT_TRUE(page.contains("|Bob|False|False/"));
    EXPECT_EQ(status.panel1, QStringLiteral("downloaded"));
    EXPECT_EQ(status.panel2, QStringLiteral("下载完成。"));
    EXPECT_FALSE(status.progressShown);
}

TEST_F(ReaderControllerTest, FiltersRenderTheirViews)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    reader.ObClick(0);
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains("|True|False/"));

    reader.setAuthorText(QStringLiteral("Carl"));
    reader.Combo1Click();
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_FALSE(pageFile().contains(">b1<"));

    reader.Combo1KeyDown(ReaderController::kF5Key);
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains(">b1<"));
    EXPECT_TRUE(pageFile().contains("|Carl|False|True/"));

    const int rendered = int(viewer.files.size());
    reader.setAuthorText(QStringLiteral("   "));
    reader.Combo1KeyDown(ReaderController::kF5Key);
    reader.setAuthorText(QStringLiteral("Carl"));
    reader.Combo1KeyDown(65);
    EXPECT_EQ(viewer.files.size(), rendered);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ReaderControllerTest, FiltersWithoutASelectedThreadOnlyTellTheUser)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    reader.SelectAuthorNode(1); // empties the list; the filters stay enabled
    EXPECT_TRUE(states.isEnabled(QStringLiteral("Combo1")));
    const int rendered = int(viewer.files.size());
    reader.ObClick(0);
    reader.Combo1Click();
    reader.setAuthorText(QStringLiteral("Carl"));
    reader.Combo1KeyDown(ReaderController::kF5Key);
    EXPECT_EQ(viewer.files.size(), rendered);
    ASSERT_EQ(prompts.shown.size(), 3);
    for (const FakePrompts::Shown& shown : prompts.shown) {
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("91--")));
        EXPECT_EQ(shown.title, WindowTexts::kCaption);
    }
}

TEST_F(ReaderControllerTest, OneSortFlagServesEveryColumn)
{
    reader.SelectAuthorNode(tree.indexOfKey(keyOf(QStringLiteral("Bob"))));
    reader.ListColumnClick(2);
    EXPECT_TRUE(list.sortDescending());
    EXPECT_EQ(list.sortKey(), 1);
    EXPECT_EQ(list.item(1).column(1), QStringLiteral("Second"));
    reader.ListColumnClick(1);
    EXPECT_FALSE(list.sortDescending());
    EXPECT_EQ(list.sortKey(), 0);
    reader.ListColumnClick(4);
    EXPECT_TRUE(list.sortDescending());
    EXPECT_TRUE(reader.sortToggle());
}

TEST_F(ReaderControllerTest, KeysAndDoubleClickAskForTheirCommands)
{
    QSignalSpy commands(&reader, &ReaderController::commandRequested);
    reader.ListMouseDown(1);
    reader.ListDblClick(); // no thread clicked yet
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    reader.ListMouseDown(2);
    reader.ListDblClick(); // right button
    reader.ListMouseDown(1);
    reader.ListDblClick();
    reader.ListKeyUp(ReaderController::kDeleteKey);
    reader.ListKeyUp(45);
    reader.TreeKeyUp(ReaderController::kDeleteKey);
    reader.TreeMouseDown(2);
    EXPECT_EQ(reader.mouseButton(), 2);
    QStringList names;
    for (const QList<QVariant>& call : commands)
        names.append(call.at(0).toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("mnuEditCode"), QStringLiteral("MnuDeleteCode"),
                                  QStringLiteral("mnuDelCat")}));
    reader.SelectAuthorNode(1);
    reader.ListMouseDown(1);
    reader.ListDblClick(); // after a tree click
    EXPECT_EQ(commands.size(), 3);
}

TEST_F(ReaderControllerTest, SelectThreadItemClicksTheItem)
{
    reader.SelectAuthorNode(tree.indexOfKey(keyOf(QStringLiteral("Bob"))));
    reader.SelectThreadItem(2);
    EXPECT_EQ(reader.itemIndex(), 2);
    EXPECT_EQ(reader.threadId(), qint32(list.item(2).key.mid(2).toInt()));
    EXPECT_THROW(reader.SelectThreadItem(9), Fault);
}

TEST_F(ReaderControllerTest, CommandLinksAreCaughtAndMarkTheirView)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    const qint64 last =
        lib.db()
            .query(QStringLiteral("SELECT max(ID) FROM tblArticles WHERE TopicID = ?"), {t1})
            .integer(0);
    EXPECT_TRUE(reader.BeforeNavigate(
        QStringLiteral("zorv://Showstyle|%1|%2|Bob|False|False/").arg(last).arg(t1)));
    QList<qint64> bobs;
    for (Query rows = lib.db().query(
             QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? AND FPostContent LIKE "
                            "'b%' ORDER BY ID"),
             {t1});
         !rows.eof(); rows.next())
        bobs.append(rows.integer(0));
    // The marking redraws what it marked in the shown page.
    const QStringList marking = {QStringLiteral("script:") + ReadMarks::redrawScript(bobs)};
    EXPECT_EQ(viewer.calls, marking);
    QStringList left;
    for (Query unread = lib.db().query(
             QStringLiteral("SELECT FPostContent FROM tblArticles WHERE TopicID = ? AND NOT "
                            "coalesce(FRead,0) ORDER BY ID"),
             {t1});
         !unread.eof(); unread.next())
        left.append(unread.text(0));
    EXPECT_EQ(left, (QStringList{QStringLiteral("c1"), QStringLiteral("x")}));

    EXPECT_TRUE(reader.BeforeNavigate(QStringLiteral("zorv://Nothing|1|2|3|True|True/")));
    EXPECT_TRUE(reader.BeforeNavigate(QStringLiteral("zorv://Showstyle|junk/")));
    EXPECT_FALSE(reader.BeforeNavigate(reader.pageFilePath()));
    EXPECT_FALSE(reader.BeforeNavigate(QStringLiteral("http://www.tianya.cn/")));
    EXPECT_FALSE(reader.BeforeNavigate(QStringLiteral("mailto:a@b")));
    EXPECT_EQ(viewer.calls, marking);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ReaderControllerTest, AViewWithoutPostsShowsTheTitleAndNoError)
{
    const QString page = reader.BuildArticlesPage(PostView::authorOf(t2, QStringLiteral("Bob")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<body oncontextmenu='return false;'>") +
                              PostPageWriter::titleBlock(QStringLiteral("Second")) +
                              QStringLiteral("</body></html>")))
        << page.toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();

    // The file form, as a click on the thread writes it.
    clickThread(QStringLiteral("Bob"), QStringLiteral("Second"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    EXPECT_EQ(viewer.files.size(), 1);
    EXPECT_TRUE(pageFile().contains("<h3>Second</h3>"));
    EXPECT_FALSE(pageFile().contains("已读"));
}

// The page file cannot be made: the user reads why in one message, and the
// viewer keeps what it shows.
TEST_F(ReaderControllerTest, APageFileThatCannotBeWrittenIsSaidOnceAndNotShown)
{
    reader.setPageFilePath(lib.folder() + QStringLiteral("/missing/TEMP.html"));
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown.at(0).text, QStringLiteral("savefile-76-Path not found"));
    EXPECT_EQ(prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_TRUE(viewer.files.isEmpty());
    EXPECT_NE(status.panel2, QStringLiteral("下载完成。"));
}

// Headers as the forum writes them: an ideographic space (or a no-break
// space, or a line break of the markup) between the name and the date label.
// The starter was stored trimmed, as every build stored it.
TEST_F(ReaderControllerTest, RealForumHeadersGiveTheStartersViewAndOneNameEach)
{
    const qint32 topic = lib.addThread(QStringLiteral("真实的帖子"), QStringLiteral("楼主甲"));
    const QString date = QStringLiteral("2011-02-02 01:07:%1");
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：120\u3000回复：3"),
               QStringLiteral("s1"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙\u3000回复日期：") + date.arg(1), QStringLiteral("r1"));
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000回复日期：") + date.arg(2), QStringLiteral("s2"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙 回复日期：") + date.arg(3), QStringLiteral("r2"));
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u00A0\r\n回复日期：") + date.arg(4), QStringLiteral("s3"));
    fillTree();

    clickThread(QStringLiteral("楼主甲"), QStringLiteral("真实的帖子"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    EXPECT_EQ(reader.authors(), (QStringList{QStringLiteral("楼主甲"), QStringLiteral("网友乙")}));
    QByteArray page = pageFile();
    for (const char* body : {">s1<", ">s2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_FALSE(page.contains(">r1<"));

    reader.setAuthorText(QStringLiteral("网友乙"));
    reader.Combo1Click();
    page = pageFile();
    EXPECT_TRUE(page.contains(">r1<") && page.contains(">r2<"));
    EXPECT_FALSE(page.contains(">s2<"));

    reader.Combo1KeyDown(ReaderController::kF5Key);
    page = pageFile();
    for (const char* body : {">s1<", ">r1<", ">s2<", ">r2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// The tree and the list as the reader fills them from the library.
class ReaderFillTest : public ::testing::Test, public WindowParts
{
protected:
    ReaderFillTest() { EXPECT_TRUE(session.open(lib.path()).ok()); }

    QStringList nodeLines() const
    {
        QStringList lines;
        for (int i = 1; i <= tree.nodeCount(); ++i) {
            const AuthorTreeModel::Node& n = tree.node(i);
            lines.append(QStringLiteral("%1 %2 %3 %4/%5 under %6")
                             .arg(i)
                             .arg(n.key, n.text)
                             .arg(n.image)
                             .arg(n.selectedImage)
                             .arg(n.parentKey.isEmpty() ? QStringLiteral("-") : n.parentKey));
        }
        return lines;
    }

    ReaderLibrary lib;
};

TEST_F(ReaderFillTest, AnEmptyLibraryGivesTheRootAlone)
{
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -")});
    EXPECT_EQ(tree.starterNode(QStringLiteral("anyone")), 0);
}

TEST_F(ReaderFillTest, StartersAreListedOnceInOrderAndIndexedFromTwo)
{
    lib.addThread(QStringLiteral("t1"), QStringLiteral("b"));
    lib.addThread(QStringLiteral("t2"), QStringLiteral("a"));
    lib.addThread(QStringLiteral("t3"), QStringLiteral("c"));
    lib.addThread(QStringLiteral("t4"), QStringLiteral("a"));
    // A thread stored without a starter.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) "
                                    "VALUES ('t5', 0, ?, 'http://www.tianya.cn/x/5.shtml')"),
                     {QVariant()});

    tree.addNode(QString(), QStringLiteral("old"), QStringLiteral("stale"), 1, 1);
    reader.fillAuthorTree();
    EXPECT_EQ(nodeLines(), (QStringList{
                               QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -"),
                               QStringLiteral("2 C0  2/2 under M_TOP"),
                               QStringLiteral("3 C1 a 2/2 under M_TOP"),
                               QStringLiteral("4 C2 b 2/2 under M_TOP"),
                               QStringLiteral("5 C3 c 2/2 under M_TOP"),
                           }));
    EXPECT_EQ(tree.starterNode(QStringLiteral("c")), 5);
    EXPECT_EQ(tree.starterNode(QStringLiteral("a")), 3);
    EXPECT_EQ(tree.fullPath(5), QStringLiteral("Velmora Downloader\\c"));
}

TEST_F(ReaderFillTest, TheThreadListShowsTheStartersThreadsWithKeysAndColumns)
{
    const qint32 id = lib.addThread(QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                    QStringLiteral("http://www.tianya.cn/x/1.shtml"));
    lib.addThread(QStringLiteral("other"), QStringLiteral("someone"));
    // The engine's text equality takes o'brien for O'Brien.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor) "
                                    "VALUES ('second', 0, 'o''brien')"));
    const qint32 noUrl = qint32(lib.db().lastInsertId());
    reader.fillAuthorTree();

    list.addItem(QStringLiteral("k,0"), QStringLiteral("stale"), 0, 0, {});
    reader.SelectAuthorNode(tree.indexOfKey(QStringLiteral("C0")));
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.sorted());
    const ThreadListModel::Item& first = list.item(1);
    EXPECT_EQ(first.key, QStringLiteral("k,%1").arg(id));
    EXPECT_EQ(first.text, QString::number(id));
    EXPECT_EQ(first.icon, 9);
    EXPECT_EQ(first.smallIcon, 9);
    EXPECT_EQ(first.subItems, (QStringList{QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                           QStringLiteral("http://www.tianya.cn/x/1.shtml")}));
    EXPECT_EQ(list.item(2).subItems.value(2), QString());
    EXPECT_EQ(list.item(2).key, QStringLiteral("k,%1").arg(noUrl));
}

TEST_F(ReaderFillTest, WithoutALibraryTheTreeHoldsItsRootAndTheListNothing)
{
    lib.addThread(QStringLiteral("t1"), QStringLiteral("a"));
    reader.fillAuthorTree();
    reader.SelectAuthorNode(2);
    ASSERT_EQ(list.count(), 1);

    session.close();
    reader.fillAuthorTree();
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -")});
    tree.addNode(AuthorTreeModel::kRootKey, QStringLiteral("C0"), QStringLiteral("a"), 2, 2);
    reader.SelectAuthorNode(2);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

TEST(ViewerStatusTest, ProgressAndStatusTexts)
{
    MemoryStatusLine status;
    status.progressMaximum = 7;
    status.progressValue = 3;
    ViewerStatus::ProgressChange(status, 50, 0);
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.progressMaximum, 7);
    ViewerStatus::ProgressChange(status, -1, 100);
    EXPECT_EQ(status.progressMaximum, 100);
    EXPECT_EQ(status.progressValue, 3);
    ViewerStatus::ProgressChange(status, 150, 100);
    EXPECT_EQ(status.progressValue, 3);
    ViewerStatus::ProgressChange(status, 60, 100);
    EXPECT_EQ(status.progressValue, 60);
    ViewerStatus::StatusTextChange(status, QStringLiteral("loading"));
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.panel2, QStringLiteral("loading"));
    ViewerStatus::StatusTextChange(status, QStringLiteral("完毕"));
    EXPECT_FALSE(status.progressShown);
}

} // namespace
