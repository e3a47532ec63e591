// The viewer as the program gets it: from its plugin, loaded when the
// window's viewer slot makes the first viewer. This program links none of
// the viewer's code; the browser engine's widget library only to read the
// page shown.
#include "app/ViewerSlot.h"
#include "support/TempDir.h"
#include "viewer/ViewerLoader.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

QString shownText(QWebEngineView& view)
{
    QString text;
    bool done = false;
    view.page()->toPlainText([&](const QString& shown) {
        text = shown;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 30000) ? text : QString();
}

TEST(ViewerPluginTest, ThePluginLoadsAfterTheFirstPaintAndShowsAThread)
{
    ViewerLoader::usePluginFile(QStringLiteral(VELMORA_VIEWER_PLUGIN));
    ViewerSlot slot;
    slot.resize(640, 480);
    // Asked before the viewer exists, shown once it does.
    slot.showHtml(QStringLiteral("<h1>【原创】我在北京的十年</h1><div class='post'>作者：煮酒论史　"
                                 "回复日期：2011-1-1 08:00:00<br>　　这是一段帖子的正文。</div>"));
    EXPECT_EQ(slot.madeViewer(), nullptr);
    slot.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot.madeViewer() != nullptr; }, 60000));
    EXPECT_TRUE(slot.problem().isEmpty());
    auto* view = qobject_cast<QWebEngineView*>(slot.madeViewer()->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &slot);
    EXPECT_TRUE(view->isVisible());
    QString text;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (text = shownText(*view)).contains(QStringLiteral("这是一段帖子的正文")); }, 60000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("我在北京的十年")));
}

// A plugin that is not there, or not a plugin, leaves a message in the
// viewer's place that names the file; nothing that waited for the viewer
// fails.
TEST(ViewerPluginTest, AMissingOrBrokenPluginIsSaidInTheViewersPlace)
{
    TempDir dir;
    const QString missing = dir.path(QStringLiteral("gone/velmora-viewer.so"));
    const QString broken = dir.path(QStringLiteral("velmora-viewer.so"));
    QFile garbage(broken);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, '\x7f'));
    garbage.close();
    struct Case
    {
        QString file;
        QString says;
    };
    for (const Case& c : {Case{missing, QStringLiteral("没有找到阅读器组件")},
                          Case{broken, QStringLiteral("无法载入")}}) {
        SCOPED_TRACE(c.file.toStdString());
        ViewerLoader::usePluginFile(c.file);
        ViewerSlot slot;
        slot.resize(640, 480);
        slot.showHtml(QStringLiteral("<p>帖子</p>"));
        slot.runScript(QStringLiteral("1"));
        slot.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !slot.problem().isEmpty(); }, 30000));
        EXPECT_EQ(slot.viewer(), nullptr);
        EXPECT_EQ(slot.madeViewer(), nullptr);
        EXPECT_TRUE(slot.problem().contains(c.says)) << slot.problem().toStdString();
        EXPECT_TRUE(slot.problem().contains(c.file)) << slot.problem().toStdString();
        auto* label = slot.findChild<QLabel*>(QStringLiteral("viewerProblem"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        // What the window asks of the viewer afterwards is dropped quietly.
        slot.showHtml(QStringLiteral("<p>另一个</p>"));
        slot.zoomIn();
        slot.copyPostText(1);
        slot.markReadUpTo(1);
        EXPECT_EQ(slot.findChildren<QLabel*>(QStringLiteral("viewerProblem")).size(), 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the engine comes with the plugin, after the
    // application exists, which asks for no shared graphics context.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
