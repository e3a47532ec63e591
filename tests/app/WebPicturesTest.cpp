// The user's choice on pictures from the web reaches the viewer and the
// pages the window builds.
#include "app/InstanceLock.h"
#include "BuiltInViewer.h"
#include "app/MainWindow.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "forum/PictureAddress.h"
#include "store/Database.h"
#include "support/FakePrompts.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "viewer/PostViewer.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Follows the setting from the ini file through the window to two places: the viewer's flag, which
// varies with the choice, and the picture policy in the written page, which is the same in each
// case.
TEST(WebPictures, TheSettingReachesTheViewerAndThePages)
{
    struct Case
    {
        const char* name;
        QString stored; // empty: never chosen
        bool allowed;
        QString pictures;
    };
    const QList<Case> cases = {
        {"never chosen", QString(), false, QStringLiteral("img-src velmora-picture:;")},
        // Allowed or not, the page itself reaches no web address: the
        // program's picture scheme fetches what the library lacks.
        {"allowed", QStringLiteral("1"), true, QStringLiteral("img-src velmora-picture:;")},
        {"refused", QStringLiteral("0"), false, QStringLiteral("img-src velmora-picture:;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        QSettings store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat);
        // Left unwritten when never chosen, so the default is tested and not an empty value.
        if (!c.stored.isEmpty())
            store.setValue(QStringLiteral("cfg/WebPictures"), c.stored);
        Settings settings(store);
        const QString library = dir.path(QStringLiteral("l.mdb"));
        // The window opens the library named here when it starts, so the path is set before.
        settings.setDbPath(library);
        qint64 topic = 0;
        {
            // Fills the library in a block of its own: the owner goes at its end, before the
            // window opens the same file.
            const std::unique_ptr<Library> filling = newLibrary(library);
            ASSERT_TRUE(filling);
            Database& db = filling->database();
            db.execute(QStringLiteral(
                "INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES ('题', 0, '楼主', "
                "'http://www.tianya.cn/publicforum/content/free/1/1.shtml')"));
            // Read before the next insert, which would change the last id; the post below is tied
            // to it.
            topic = db.lastInsertId();
            db.execute(
                QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                               "FPosturl) VALUES ('作者：楼主　回复日期：2010-1-1 回复', "
                               "'<img src=\"http://img3.laibafile.cn/p/m/1.jpg\">', ?, 'u')"),
                {topic});
        }
        // Set before the window is made, because the page file is expected in this folder as
        // TEMP.html.
        qputenv("TEMP", QFile::encodeName(dir.root()));
        InstanceLock lock(dir.path(QStringLiteral("run")));
        FakePrompts prompts;
        MainWindow window(settings, lock, &prompts);
        // The flag is right as soon as the window is made, before start().
        EXPECT_EQ(postViewer(window).webPictures(), c.allowed);
        ASSERT_TRUE(window.start());
        window.show();
        // Showing the thread writes the page file, which is read back from the disk below.
        window.selection().showThread(QString::number(topic), false);
        QFile page(dir.path(QStringLiteral("TEMP.html")));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(c.pictures)) << text.left(600).toStdString();
        // The picture is shown from the library, by its address.
        EXPECT_TRUE(text.contains(
            QStringLiteral("<img src=\"%1\">")
                .arg(PictureAddress::local(QStringLiteral("http://img3.laibafile.cn/p/m/1.jpg")))));
        qunsetenv("TEMP");
    }
}

} // namespace
