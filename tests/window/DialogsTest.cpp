/*
 * Drives the options and about dialogs with simulated clicks and checks what the user sees and
 * what reaches the settings. The options dialog loads its controls from Settings when built,
 * changes them freely while open, and writes them back on OK. Each fixture has its own INI file in
 * a temporary folder, so tests share no stored values, and file choices come from answers queued
 * in FakePrompts before the click. Several tests open a second dialog on the same settings to show
 * that a value survives being saved and read again.
 */
#include "app/LibraryFilePrompt.h"
#include "app/Settings.h"
#include "app/frmOptions.h"
#include "app/frmabout.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "widgets/dFlatButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Holds the raw store next to the Settings object wrapped around it, so a test can check the
// written keys without going through the accessors.
struct Fixture
{
    Fixture()
        : store(dir.path(QStringLiteral("settings.ini")), QSettings::IniFormat), settings(store)
    {
    }

    // Clicks near the button's top left corner, not at its centre.
    void click(dFlatButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

    // The order matters: the store's path comes from dir, and settings wraps store. Destruction
    // runs backwards, so QSettings writes out pending changes before dir goes.
    TempDir dir;
    QSettings store;
    Settings settings;
    FakePrompts prompts;
    LibraryFilePrompt files{prompts};
};
} // namespace

TEST(frmOptions, ShowsDefaultsWhenNothingIsStored)
{
    Fixture f;
    frmOptions dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    // With nothing stored, the path is the default folder joined to memobox.mdb by the platform's
    // separator.
    EXPECT_EQ(dialog.txtPath()->text(),
              Settings::defaultLibraryFolder() + QDir::separator() + QStringLiteral("memobox.mdb"));
    EXPECT_TRUE(dialog.chkTray()->isChecked());
    EXPECT_TRUE(dialog.txtPath()->isReadOnly());
    EXPECT_EQ(dialog.cmdOpen()->Caption(), QStringLiteral(". . ."));
    EXPECT_EQ(dialog.cmdOpen()->toolTip(), QStringLiteral("Open"));
    EXPECT_FALSE(dialog.chkWebPictures()->isChecked());
    // Client area 6180 x 1935 twips at 96 dpi, and a row for the pictures
    // option.
    EXPECT_EQ(dialog.width(), 412);
    // 1935 twips / 15 = 129 pixels is the height without the extra row, so the dialog has to be
    // taller. The width stays at exactly 6180 / 15 = 412.
    EXPECT_GT(dialog.height(), 129);
}

TEST(frmOptions, ShowsStoredSettings)
{
    Fixture f;
    f.settings.setDbPath(QStringLiteral("/data/threads.mdb"));
    // The tray option is kept as text: "0" shows as unticked, "1" as ticked.
    f.settings.setMinsize(QStringLiteral("0"));
    frmOptions dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.txtPath()->text(), QStringLiteral("/data/threads.mdb"));
    EXPECT_FALSE(dialog.chkTray()->isChecked());
}

TEST(frmOptions, OkWritesBothSettingsEvenUnchanged)
{
    Fixture f;
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.cmdok());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Read from the raw store, where an absent key would give an empty string. The defaults shown
    // in the dialog therefore become stored values once OK is pressed.
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/dbPath")).toString(), frmOptions::defaultPath());
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/Minsize")).toString(), QStringLiteral("1"));
}

TEST(frmOptions, WebPicturesAreStoredAndShown)
{
    Fixture f;
    {
        // The inner block destroys this dialog before the next is built, so the second can only
        // get the tick from the settings.
        frmOptions dialog(f.settings, f.prompts, f.files);
        dialog.show();
        dialog.chkWebPictures()->setChecked(true);
        f.click(dialog.cmdok());
    }
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/WebPictures")).toString(), QStringLiteral("1"));
    frmOptions again(f.settings, f.prompts, f.files);
    EXPECT_TRUE(again.chkWebPictures()->isChecked());
    // The new row sits under the tray option, above the buttons.
    EXPECT_GT(again.chkWebPictures()->y(), again.chkTray()->geometry().bottom());
    // QRect's bottom() is the last pixel row inside the rectangle: a control at y = 20 with height
    // 10 ends at 29. The strict comparisons therefore mean that the rows do not overlap.
    EXPECT_LT(again.chkWebPictures()->geometry().bottom(), again.cmdok()->y());
}

TEST(frmOptions, UntickedStoresZero)
{
    Fixture f;
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    dialog.chkTray()->setChecked(false);
    f.click(dialog.cmdok());
    EXPECT_EQ(f.settings.minsize(), QStringLiteral("0"));
}

TEST(frmOptions, PageDeadlineIsShownAndStored)
{
    Fixture f;
    {
        frmOptions dialog(f.settings, f.prompts, f.files);
        EXPECT_EQ(dialog.txtDeadline()->value(), Settings::kDefaultPageDeadline);
        dialog.show();
        dialog.txtDeadline()->setValue(45);
        f.click(dialog.cmdok());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Checks the value at three points: the text under the key, the number from the accessor, and
    // the spin box of a new dialog.
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/PageDeadline")).toString(), QStringLiteral("45"));
    EXPECT_EQ(f.settings.pageDeadline(), 45);
    frmOptions again(f.settings, f.prompts, f.files);
    EXPECT_EQ(again.txtDeadline()->value(), 45);
    // The control lies inside the dialog, clear of the buttons.
    EXPECT_TRUE(again.rect().contains(again.txtDeadline()->geometry()));
    EXPECT_FALSE(again.txtDeadline()->geometry().intersects(again.cmdok()->geometry()));
}

TEST(frmOptions, PageDeadlineOutOfRangeInTheStoreGivesTheDefault)
{
    // Zero, a negative number, text that is no number and a far too large value give the default;
    // they are not moved to the nearest limit. They are written straight to the store, as a
    // hand-edited file would have them.
    for (const char* stored : {"0", "-5", "abc", "999999"}) {
        SCOPED_TRACE(stored);
        Fixture f;
        f.store.setValue(QStringLiteral("cfg/PageDeadline"), QString::fromLatin1(stored));
        EXPECT_EQ(f.settings.pageDeadline(), Settings::kDefaultPageDeadline);
    }
}

TEST(frmOptions, CancelWritesNothing)
{
    Fixture f;
    // Queued before the click, because the fake prompt answers at once from this list.
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.cmdOpen());
    dialog.chkTray()->setChecked(false);
    f.click(dialog.cmdCancel());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The keys must be absent altogether: neither opening the dialog, nor choosing a file, nor
    // unticking the option may write anything before OK.
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/dbPath")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/Minsize")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/PageDeadline")));
}

TEST(frmOptions, FilePromptChoosesThePath)
{
    Fixture f;
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.cmdOpen());
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(f.prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(f.prompts.shown[0].text, QStringLiteral("MDB Files(*.mdb)|*.mdb|"));
    EXPECT_EQ(f.prompts.shown[0].title, QStringLiteral("Open"));
    // The same file filter as for a backup, but asking for a file to open rather than one to save.
    EXPECT_FALSE(f.prompts.shown[0].save);
    // The choice appears in the text field first; OK is what carries it into the settings.
    EXPECT_EQ(dialog.txtPath()->text(), QStringLiteral("/elsewhere/other.mdb"));
    f.click(dialog.cmdok());
    EXPECT_EQ(f.settings.dbPath(QString()), QStringLiteral("/elsewhere/other.mdb"));
}

TEST(frmOptions, CancelledFilePromptKeepsThePath)
{
    Fixture f;
    f.settings.setDbPath(QStringLiteral("/data/threads.mdb"));
    f.prompts.files.enqueue(QString()); // cancelled
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.cmdOpen());
    // Shows that the button did ask, so the unchanged path is the result of the cancel.
    EXPECT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(dialog.txtPath()->text(), QStringLiteral("/data/threads.mdb"));
}

TEST(frmOptions, UnwritableStoreIsReportedAndTheDialogStays)
{
    Fixture f;
    // A folder where the settings file should be: nothing can be written.
    const QString blocked = f.dir.path(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // A separate store and Settings replace the fixture's pair, whose file can be written.
    // Declared before the dialog, they outlive it.
    QSettings store(blocked, QSettings::IniFormat);
    Settings settings(store);
    frmOptions dialog(settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.cmdok());
    // A failed save must not close the dialog, or the user's changes would be lost with it.
    // Exactly one message is expected.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(f.prompts.messages(),
              QStringList({QStringLiteral("The options could not be saved.")}));
}

TEST(frmOptions, PathCannotBeTyped)
{
    Fixture f;
    frmOptions dialog(f.settings, f.prompts, f.files);
    dialog.show();
    const QString before = dialog.txtPath()->text();
    QTest::keyClicks(dialog.txtPath(), QStringLiteral("xyz"));
    EXPECT_EQ(dialog.txtPath()->text(), before);
}

TEST(frmabout, ShowsTheWindowsIconAndCloses)
{
    QPixmap red(32, 32);
    red.fill(Qt::red);
    // Braces are needed: with round brackets this line would declare a function that takes a QIcon
    // named red.
    frmabout about{QIcon(red)};
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(292, 144));
    const QImage logo = about.ImgLogo()->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    // A plain red icon makes one pixel enough to prove that the logo is drawn from the icon passed
    // in.
    EXPECT_EQ(logo.pixelColor(10, 10), QColor(Qt::red));
    auto* name = about.findChild<QLabel*>(QStringLiteral("Label4"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Velmora"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("lblTitle"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral("V1.0"));
    EXPECT_EQ(version->palette().color(QPalette::WindowText), QColor(58, 110, 165));

    about.show();
    QTest::mouseClick(about.cmdok(), Qt::LeftButton, {}, QPoint(5, 5));
    // OK both records the accepted result and hides the dialog.
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}
