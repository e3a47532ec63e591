#include "app/AboutDialog.h"
#include "app/LibraryFilePrompt.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "widgets/FlatButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct Fixture
{
    Fixture()
        : store(dir.path(QStringLiteral("settings.ini")), QSettings::IniFormat), settings(store)
    {
    }

    void click(FlatButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

    TempDir dir;
    QSettings store;
    Settings settings;
    FakePrompts prompts;
    LibraryFilePrompt files{prompts};
};
} // namespace

TEST(OptionsDialog, ShowsDefaultsWhenNothingIsStored)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dialog.pathEdit()->text(),
              Settings::defaultLibraryFolder() + QDir::separator() + QStringLiteral("memobox.mdb"));
    EXPECT_TRUE(dialog.trayOption()->isChecked());
    EXPECT_TRUE(dialog.pathEdit()->isReadOnly());
    EXPECT_EQ(dialog.browseButton()->Caption(), QStringLiteral(". . ."));
    EXPECT_EQ(dialog.browseButton()->toolTip(), QStringLiteral("Open"));
    EXPECT_FALSE(dialog.webPicturesOption()->isChecked());
    // Client area 6180 x 1935 twips at 96 dpi, and a row for the pictures
    // option.
    EXPECT_EQ(dialog.width(), 412);
    EXPECT_GT(dialog.height(), 129);
}

TEST(OptionsDialog, ShowsStoredSettings)
{
    Fixture f;
    f.settings.setDbPath(QStringLiteral("/data/threads.mdb"));
    f.settings.setMinsize(QStringLiteral("0"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/data/threads.mdb"));
    EXPECT_FALSE(dialog.trayOption()->isChecked());
}

TEST(OptionsDialog, OkWritesBothSettingsEvenUnchanged)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.okButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/dbPath")).toString(), OptionsDialog::defaultPath());
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/Minsize")).toString(), QStringLiteral("1"));
}

TEST(OptionsDialog, WebPicturesAreStoredAndShown)
{
    Fixture f;
    {
        OptionsDialog dialog(f.settings, f.prompts, f.files);
        dialog.show();
        dialog.webPicturesOption()->setChecked(true);
        f.click(dialog.okButton());
    }
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/WebPictures")).toString(), QStringLiteral("1"));
    OptionsDialog again(f.settings, f.prompts, f.files);
    EXPECT_TRUE(again.webPicturesOption()->isChecked());
    // The new row sits under the tray option, above the buttons.
    EXPECT_GT(again.webPicturesOption()->y(), again.trayOption()->geometry().bottom());
    EXPECT_LT(again.webPicturesOption()->geometry().bottom(), again.okButton()->y());
}

TEST(OptionsDialog, UntickedStoresZero)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    dialog.trayOption()->setChecked(false);
    f.click(dialog.okButton());
    EXPECT_EQ(f.settings.minsize(), QStringLiteral("0"));
}

TEST(OptionsDialog, PageDeadlineIsShownAndStored)
{
    Fixture f;
    {
        OptionsDialog dialog(f.settings, f.prompts, f.files);
        EXPECT_EQ(dialog.deadlineBox()->value(), Settings::kDefaultPageDeadline);
        dialog.show();
        dialog.deadlineBox()->setValue(45);
        f.click(dialog.okButton());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/PageDeadline")).toString(), QStringLiteral("45"));
    EXPECT_EQ(f.settings.pageDeadline(), 45);
    OptionsDialog again(f.settings, f.prompts, f.files);
    EXPECT_EQ(again.deadlineBox()->value(), 45);
    // The control lies inside the dialog, clear of the buttons.
    EXPECT_TRUE(again.rect().contains(again.deadlineBox()->geometry()));
    EXPECT_FALSE(again.deadlineBox()->geometry().intersects(again.okButton()->geometry()));
}

TEST(OptionsDialog, PageDeadlineOutOfRangeInTheStoreGivesTheDefault)
{
    for (const char* stored : {"0", "-5", "abc", "999999"}) {
        SCOPED_TRACE(stored);
        Fixture f;
        f.store.setValue(QStringLiteral("cfg/PageDeadline"), QString::fromLatin1(stored));
        EXPECT_EQ(f.settings.pageDeadline(), Settings::kDefaultPageDeadline);
    }
}

// Kept as a setting only: the dialog has no room for it.
TEST(OptionsDialog, PagesAtOnceAreReadWithinTheDownloadsBounds)
{
    const std::pair<const char*, int> cases[] = {{nullptr, 4}, {"abc", 4}, {"1", 1}, {" 6 ", 6},
                                                 {"0", 1},     {"-5", 1},  {"9", 8}, {"999999", 8}};
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        Fixture f;
        if (stored)
            f.store.setValue(QStringLiteral("cfg/PagesAtOnce"), QString::fromLatin1(stored));
        EXPECT_EQ(f.settings.pagesAtOnce(), read);
    }
    Fixture f;
    f.settings.setPagesAtOnce(2);
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/PagesAtOnce")).toString(), QStringLiteral("2"));
    EXPECT_EQ(f.settings.pagesAtOnce(), 2);
}

TEST(OptionsDialog, CancelWritesNothing)
{
    Fixture f;
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.browseButton());
    dialog.trayOption()->setChecked(false);
    f.click(dialog.cancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/dbPath")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/Minsize")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/PageDeadline")));
}

TEST(OptionsDialog, FilePromptChoosesThePath)
{
    Fixture f;
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.browseButton());
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(f.prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(f.prompts.shown[0].text, QStringLiteral("MDB Files(*.mdb)|*.mdb|"));
    EXPECT_EQ(f.prompts.shown[0].title, QStringLiteral("Open"));
    EXPECT_FALSE(f.prompts.shown[0].save);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/elsewhere/other.mdb"));
    f.click(dialog.okButton());
    EXPECT_EQ(f.settings.dbPath(QString()), QStringLiteral("/elsewhere/other.mdb"));
}

TEST(OptionsDialog, CancelledFilePromptKeepsThePath)
{
    Fixture f;
    f.settings.setDbPath(QStringLiteral("/data/threads.mdb"));
    f.prompts.files.enqueue(QString()); // cancelled
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.browseButton());
    EXPECT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/data/threads.mdb"));
}

TEST(OptionsDialog, UnwritableStoreIsReportedAndTheDialogStays)
{
    Fixture f;
    // A folder where the settings file should be: nothing can be written.
    const QString blocked = f.dir.path(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    QSettings store(blocked, QSettings::IniFormat);
    Settings settings(store);
    OptionsDialog dialog(settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.okButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(f.prompts.messages(),
              QStringList({QStringLiteral("The options could not be saved.")}));
}

TEST(OptionsDialog, PathCannotBeTyped)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    const QString before = dialog.pathEdit()->text();
    QTest::keyClicks(dialog.pathEdit(), QStringLiteral("xyz"));
    EXPECT_EQ(dialog.pathEdit()->text(), before);
}

TEST(AboutDialog, ShowsTheWindowsIconAndCloses)
{
    QPixmap red(32, 32);
    red.fill(Qt::red);
    AboutDialog about{QIcon(red)};
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(292, 144));
    const QImage logo = about.logo()->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelColor(10, 10), QColor(Qt::red));
    auto* name = about.findChild<QLabel*>(QStringLiteral("programName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Velmora"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral("V1.0"));
    EXPECT_EQ(version->palette().color(QPalette::WindowText), QColor(58, 110, 165));

    about.show();
    QTest::mouseClick(about.okButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}
