#include "ExportLibrary.h"

#include "export/ThreadExport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kHeader = QStringLiteral("作者：%1　回复日期：2011-05-0%2 08:00:00　回复");

class TextExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const StoreResult<ThreadRecord> added = store.library().addThread(
            QStringLiteral("读书 & 生活"), QStringLiteral("楼主甲"),
            ForumFixture::threadAddress(QStringLiteral("books"), QStringLiteral("2001")));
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
        store.storePage(threadId, QStringLiteral("2002"),
                        {{kHeader.arg(QStringLiteral("楼主甲")).arg(3),
                          QStringLiteral("　　楼主再说<div>块</div>尾巴&#12288;全角")},
                         {kHeader.arg(QStringLiteral("网友丙")).arg(4), QStringLiteral("丙的话")},
                         {kHeader.arg(QStringLiteral("网友乙")).arg(5),
                          QStringLiteral("乙又来了 &amp; <b>没关")}});
    }

    QString exported(const PostView& view)
    {
        const QString path = store.path(QStringLiteral("thread.txt"));
        const ExportResult result =
            ThreadExport::write(store.library(), view, path, ExportFormat::Text);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
        return QString::fromUtf8(bytes);
    }

    ExportLibrary store;
    qint32 threadId = 0;
};

const QString kTop = QStringLiteral("读书 & 生活\n楼主：楼主甲\n");
const QString kFirst = QStringLiteral("\n作者：楼主甲　回复日期：2011-05-01 08:00:00\n"
                                      "　　第一段。\n　　第二段 有空格。\n");
const QString kSecond = QStringLiteral("\n作者：网友乙　回复日期：2011-05-02 08:00:00\n"
                                       "回复一\n\n回复二 <b>不是标签</b>\n");
const QString kThird = QStringLiteral("\n作者：楼主甲　回复日期：2011-05-03 08:00:00\n"
                                      "　　楼主再说\n块\n尾巴　全角\n");
const QString kFourth = QStringLiteral("\n作者：网友丙　回复日期：2011-05-04 08:00:00\n丙的话\n");
const QString kFifth =
    QStringLiteral("\n作者：网友乙　回复日期：2011-05-05 08:00:00\n乙又来了 & 没关\n");

TEST_F(TextExportTest, EachViewGivesItsPostsAsHeaderAndText)
{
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

} // namespace
