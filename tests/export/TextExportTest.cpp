/*
 * Checks the plain text a thread is exported as, by comparing whole files with expected strings.
 * SetUp stores one thread over two pages, and exported() writes a view of it to a file and reads
 * that back. The expected files are put together from constants, one for the top and one for each
 * post, so a view is a choice of pieces in thread order. The second test adds a thread of its own
 * to the same library, with floors given by the forum.
 */
#include "ExportLibrary.h"

#include "export/ThreadExport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// %1 takes the author and %2 the last digit of the day, so a 3 dates the post 2011-05-03. The 回复
// after the date is stored but must not reach the exported text.
const QString kHeader = QStringLiteral("作者：%1　回复日期：2011-05-0%2 08:00:00　回复");

class TextExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const StoreResult<ThreadRecord> added = store.library().addThread(
            QStringLiteral("读书 & 生活"), QStringLiteral("楼主甲"),
            ForumFixture::threadAddress(QStringLiteral("books"), QStringLiteral("2001")));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // threadId.
        ASSERT_TRUE(added.ok());
        threadId = added.value.id;
        // Bodies as the forum's pages carry them.
        store.storePage(
            threadId, QStringLiteral("2001"),
            {{kHeader.arg(QStringLiteral("楼主甲")).arg(1),
              QStringLiteral("\n　　第一段。<br>　　第二段&nbsp;有空格。<br><img "
                             "src=\"http://static.tianya.cn/img/loading.gif\" "
                             "original=\"http://img3.laibafile.cn/p/m/1.jpg\"><br>\n")},
             {kHeader.arg(QStringLiteral("网友乙")).arg(2),
              QStringLiteral("<p>回复一<p>回复二 &lt;b&gt;不是标签&lt;/b&gt;<script>alert(1)</"
                             "script><iframe>框架</iframe>")}});
        // A second page, whose posts must carry the count on as #3 to #5 instead of starting again
        // at #1.
        store.storePage(threadId, QStringLiteral("2002"),
                        {{kHeader.arg(QStringLiteral("楼主甲")).arg(3),
                          QStringLiteral("　　楼主再说<div>块</div>尾巴&#12288;全角")},
                         {kHeader.arg(QStringLiteral("网友丙")).arg(4), QStringLiteral("丙的话")},
                         {kHeader.arg(QStringLiteral("网友乙")).arg(5),
                          QStringLiteral("乙又来了 &amp; <b>没关")}});
    }

    QString exported(const PostView& view)
    {
        // Calls in one test share this path, so each export also has to replace the file the one
        // before it left.
        const QString path = store.path(QStringLiteral("thread.txt"));
        const ExportResult result =
            ThreadExport::write(store.library(), view, path, ExportFormat::Text);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        QFile file(path);
        // An empty result fails the caller's comparison, since the expected texts all begin with a
        // title.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        // Looked for in the raw bytes, because fromUtf8 drops a leading mark and the comparison of
        // texts would not notice it.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
        return QString::fromUtf8(bytes);
    }

    ExportLibrary store;
    qint32 threadId = 0;
};

const QString kTop = QStringLiteral("读书 & 生活\n楼主：楼主甲\n");
// The line break that opens the body, the picture and the breaks around it leave no empty lines,
// while the ideographic spaces that indent a paragraph stay.
const QString kFirst = QStringLiteral("\n#1　作者：楼主甲　回复日期：2011-05-01 08:00:00\n"
                                      "　　第一段。\n　　第二段 有空格。\n");
// Paragraphs are set apart by an empty line, where a <br> or a <div> only ends the line. The <b>
// was written with entities, so it is text and stays; the script and the frame go with their
// contents.
const QString kSecond = QStringLiteral("\n#2　作者：网友乙　回复日期：2011-05-02 08:00:00\n"
                                       "回复一\n\n回复二 <b>不是标签</b>\n");
const QString kThird = QStringLiteral("\n#3　作者：楼主甲　回复日期：2011-05-03 08:00:00\n"
                                      "　　楼主再说\n块\n尾巴　全角\n");
const QString kFourth = QStringLiteral("\n#4　作者：网友丙　回复日期：2011-05-04 08:00:00\n丙的话\n");
const QString kFifth =
    QStringLiteral("\n#5　作者：网友乙　回复日期：2011-05-05 08:00:00\n乙又来了 & 没关\n");

// Each post is led by its floor in the thread (here its place: the page
// gave none), whichever view is exported.
TEST_F(TextExportTest, EachViewGivesItsPostsAsHeaderAndText)
{
    // A view does not renumber its posts: the starter's come out as #1 and #3, those of 网友乙 as #2
    // and #5. The top names the starter even where none of the starter's posts are in the view.
    // With true as third argument the starter's posts join the author's, which leaves out only #4.
    const struct
    {
        const char* name;
        PostView view;
        QString text;
    } cases[] = {
        {"the starter's posts", PostView::starterOf(threadId), kTop + kFirst + kThird},
        {"every post", PostView::allOf(threadId),
         kTop + kFirst + kSecond + kThird + kFourth + kFifth},
        {"one author's posts", PostView::authorOf(threadId, QStringLiteral("网友乙")),
         kTop + kSecond + kFifth},
        {"one author's posts with the starter's",
         PostView::authorOf(threadId, QStringLiteral("网友乙"), true),
         kTop + kFirst + kSecond + kThird + kFifth},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exported(c.view), c.text) << c.name;
}

// Posts the forum numbered keep its floors, skipped ones too, and the date
// of a header the forum wrote without anything after it.
TEST_F(TextExportTest, ThePostsFloorsAndDatesAreTheForums)
{
    const StoreResult<ThreadRecord> added = store.library().addThread(
        QStringLiteral("楼层"), QStringLiteral("楼主丁"),
        ForumFixture::threadAddress(QStringLiteral("books"), QStringLiteral("2002")));
    ASSERT_TRUE(added.ok());
    // The third member of PagePost is the floor; the posts stored in SetUp leave it out.
    const StoreResult<int> stored = store.library().replacePagePosts(
        added.value.id, QStringLiteral("1"),
        {PagePost{QStringLiteral("作者：楼主丁　发表日期：2011-05-01 08:00:00　访问：9　回复：2"),
                  QStringLiteral("开篇"), 1},
         PagePost{QStringLiteral("作者：网友戊　回复日期：2011-05-02 09:10:11"),
                  QStringLiteral("插话"), 480},
         PagePost{QStringLiteral("作者：楼主丁　回复日期：2011-05-03 10:00:00"),
                  QStringLiteral("再续"), 1024}});
    ASSERT_TRUE(stored.ok()) << stored.error.message.toStdString();
    const QString top = QStringLiteral("楼层\n楼主：楼主丁\n");
    // The label 发表日期 is kept as the forum wrote it, while the visit and reply counts after the
    // date are cut.
    const QString opening = QStringLiteral("\n#1　作者：楼主丁　发表日期：2011-05-01 08:00:00\n开篇\n");
    const QString between = QStringLiteral("\n#480　作者：网友戊　回复日期：2011-05-02 09:10:11\n插话\n");
    const QString last = QStringLiteral("\n#1024　作者：楼主丁　回复日期：2011-05-03 10:00:00\n再续\n");
    EXPECT_EQ(exported(PostView::starterOf(added.value.id)), top + opening + last);
    EXPECT_EQ(exported(PostView::allOf(added.value.id)), top + opening + between + last);
}

} // namespace
