/*
 * Drives the options and about dialogs through real widgets and simulated mouse and key events,
 * with scripted prompts in place of file pickers and message boxes. Tests of the options dialog
 * build it on a settings object over an INI file in a temporary folder, act on its controls, then
 * read back either the raw store keys or a second dialog. Answers to prompts have to be queued
 * before the button that asks is pressed, and the prompts raised are recorded for checking. Later
 * helpers cover keyboard focus and layout: they show a dialog, wait for the window system, then
 * walk its Tab stops or measure its children.
 */
#include "app/WindowTexts.h"
#include "app/AboutDialog.h"
#include "app/LibraryFilePrompt.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Everything an options dialog needs, built afresh for each test or table row so that no stored
// key or recorded prompt carries over.
struct Fixture
{
    Fixture()
        : store(dir.path(QStringLiteral("settings.ini")), QSettings::IniFormat), settings(store)
    {
    }

    // The point is in the button's own coordinates, just inside its top left corner, so the button
    // must be laid out larger than that for the click to land.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Declaration order matters here: the store's path comes from this folder, and destruction
    // runs in reverse, so QSettings writes its pending changes while the folder object still
    // exists.
    TempDir dir;
    QSettings store;
    // Works on the store above, so a test can write through one and check through the other.
    Settings settings;
    FakePrompts prompts;
    // Asks through the same fake prompts that the tests script and inspect, which therefore have
    // to be declared first.
    LibraryFilePrompt files{prompts};
};
} // namespace

// A fresh INI file holds no keys, so what the dialog shows here comes from the defaults alone.
TEST(OptionsDialog, ShowsDefaultsWhenNothingIsStored)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选项"));
    // The default path is joined with the platform's separator, so the expected text is built the
    // same way and not spelled out.
    EXPECT_EQ(dialog.pathEdit()->text(),
              Settings::defaultLibraryFolder() + QDir::separator() + QStringLiteral("memobox.mdb"));
    EXPECT_TRUE(dialog.trayOption()->isChecked());
    EXPECT_TRUE(dialog.pathEdit()->isReadOnly());
    EXPECT_EQ(dialog.browseButton()->text(), QStringLiteral(". . ."));
    EXPECT_EQ(dialog.browseButton()->toolTip(), QStringLiteral("选择帖子库"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_FALSE(dialog.webPicturesOption()->isChecked());
}

TEST(OptionsDialog, ShowsStoredSettings)
{
    Fixture f;
    // Both values are set before the dialog is built, and it must show them without any further
    // call.
    f.settings.setDbPath(QStringLiteral("/data/threads.mdb"));
    // The tray option is kept as text, "1" for ticked and "0" for unticked.
    f.settings.setMinsize(QStringLiteral("0"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/data/threads.mdb"));
    EXPECT_FALSE(dialog.trayOption()->isChecked());
}

// Nothing is stored beforehand and nothing is changed in the dialog, so finding the keys
// afterwards shows that OK writes the defaults out as well.
TEST(OptionsDialog, OkWritesBothSettingsEvenUnchanged)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.okButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Read from the raw store, which pins the key names and the text form that settings files on
    // disk depend on.
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/dbPath")).toString(), OptionsDialog::defaultPath());
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/Minsize")).toString(), QStringLiteral("1"));
}

TEST(OptionsDialog, WebPicturesAreStoredAndShown)
{
    // The inner block destroys the first dialog, so the second can know about the tick only
    // through the settings.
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
    // Positions are compared below, and the layout has placed the controls only once the dialog is
    // shown.
    again.show();
    // The new row sits under the tray option, above the buttons.
    EXPECT_GT(again.webPicturesOption()->y(), again.trayOption()->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison means the two
    // share no row.
    EXPECT_LT(again.webPicturesOption()->geometry().bottom(), again.okButton()->y());
}

TEST(OptionsDialog, UntickedStoresZero)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    // The default is ticked, so only a real write of the changed state can give "0" below.
    dialog.trayOption()->setChecked(false);
    f.click(dialog.okButton());
    EXPECT_EQ(f.settings.minsize(), QStringLiteral("0"));
}

TEST(OptionsDialog, PageDeadlineIsShownAndStored)
{
    Fixture f;
    {
        OptionsDialog dialog(f.settings, f.prompts, f.files);
        // Checked before anything is stored: the box starts at the default that the settings class
        // declares.
        EXPECT_EQ(dialog.deadlineBox()->value(), Settings::kDefaultPageDeadline);
        dialog.show();
        dialog.deadlineBox()->setValue(45);
        f.click(dialog.okButton());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The same number is checked as stored text and as the parsed value, so a mismatch between
    // writing and reading shows up on one of the two lines.
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/PageDeadline")).toString(), QStringLiteral("45"));
    EXPECT_EQ(f.settings.pageDeadline(), 45);
    OptionsDialog again(f.settings, f.prompts, f.files);
    EXPECT_EQ(again.deadlineBox()->value(), 45);
    again.show();
    // The control lies inside the dialog, clear of the buttons.
    EXPECT_TRUE(again.rect().contains(again.deadlineBox()->geometry()));
    // Lying inside the dialog is not enough, since a control placed on top of OK would pass that
    // check too.
    EXPECT_FALSE(again.deadlineBox()->geometry().intersects(again.okButton()->geometry()));
}

TEST(OptionsDialog, PageDeadlineOutOfRangeInTheStoreGivesTheDefault)
{
    // Zero, a negative number, text that is no number and a number that is too large each fall
    // back to the default. They are not clamped to the nearest bound, unlike the count of pages at
    // once in the next test.
    for (const char* stored : {"0", "-5", "abc", "999999"}) {
        SCOPED_TRACE(stored);
        Fixture f;
        // Written straight to the store, past the setter, as a settings file edited by hand would
        // have it.
        f.store.setValue(QStringLiteral("cfg/PageDeadline"), QString::fromLatin1(stored));
        EXPECT_EQ(f.settings.pageDeadline(), Settings::kDefaultPageDeadline);
    }
}

// Kept as a setting only: the dialog has no room for it.
TEST(OptionsDialog, PagesAtOnceAreReadWithinTheDownloadsBounds)
{
    // Numbers are clamped to 1 through 8, so "-5" reads as 1 and "9" as 8. A missing value or one
    // that is no number reads as 4, and spaces around a number are ignored, so " 6 " reads as 6.
    const std::pair<const char*, int> cases[] = {{nullptr, 4}, {"abc", 4}, {"1", 1}, {" 6 ", 6},
                                                 {"0", 1},     {"-5", 1},  {"9", 8}, {"999999", 8}};
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        Fixture f;
        // A null entry leaves the key out altogether, which is a different case from storing an
        // empty string.
        if (stored)
            f.store.setValue(QStringLiteral("cfg/PagesAtOnce"), QString::fromLatin1(stored));
        EXPECT_EQ(f.settings.pagesAtOnce(), read);
    }
    // The other direction: a value within the bounds is stored as plain text and reads back
    // unchanged.
    Fixture f;
    f.settings.setPagesAtOnce(2);
    EXPECT_EQ(f.store.value(QStringLiteral("cfg/PagesAtOnce")).toString(), QStringLiteral("2"));
    EXPECT_EQ(f.settings.pagesAtOnce(), 2);
}

TEST(OptionsDialog, CancelWritesNothing)
{
    Fixture f;
    // A different path and an unticked option give the dialog two pending changes, so Cancel has
    // something to discard.
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.browseButton());
    dialog.trayOption()->setChecked(false);
    f.click(dialog.cancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The keys must be absent altogether. Comparing values would not tell an unwritten key from
    // one written with its default.
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/dbPath")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/Minsize")));
    EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/PageDeadline")));
}

TEST(OptionsDialog, FilePromptChoosesThePath)
{
    Fixture f;
    // Queued before the click, because the fake prompt takes its answer from this queue when the
    // dialog asks.
    f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.browseButton());
    // An assertion that ends the test, since the lines below index the first recorded prompt.
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(f.prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(f.prompts.shown[0].text, WindowTexts::libraryFilter());
    EXPECT_EQ(f.prompts.shown[0].title, QStringLiteral("选择帖子库"));
    // The prompt must be the kind that opens a file, not the kind that names one to save.
    EXPECT_FALSE(f.prompts.shown[0].save);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/elsewhere/other.mdb"));
    // Choosing a file changes only the text in the dialog; OK is what carries it into the
    // settings.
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
    // The prompt did appear, so the unchanged path below comes from the empty answer and not from
    // a click that missed.
    EXPECT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/data/threads.mdb"));
}

TEST(OptionsDialog, UnwritableStoreIsReportedAndTheDialogStays)
{
    Fixture f;
    // A folder where the settings file should be: nothing can be written.
    const QString blocked = f.dir.path(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // This test uses its own store and settings on the blocked path; from the fixture it takes
    // only the folder and the prompts.
    QSettings store(blocked, QSettings::IniFormat);
    Settings settings(store);
    OptionsDialog dialog(settings, f.prompts, f.files);
    dialog.show();
    f.click(dialog.okButton());
    // The failed write must not close the dialog, so the user's choices are still there to try
    // again or cancel.
    EXPECT_TRUE(dialog.isVisible());
    // Comparing the whole list also shows that the failure is reported once, not once for each
    // setting.
    EXPECT_EQ(f.prompts.messages(),
              QStringList({QStringLiteral("选项没有保存。")}));
}

TEST(OptionsDialog, PathCannotBeTyped)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    dialog.show();
    const QString before = dialog.pathEdit()->text();
    // The keys are sent directly to the line edit, so it is the read-only state that has to ignore
    // them, not a lack of focus.
    QTest::keyClicks(dialog.pathEdit(), QStringLiteral("xyz"));
    EXPECT_EQ(dialog.pathEdit()->text(), before);
}

TEST(AboutDialog, ShowsTheWindowsIconAndCloses)
{
    // A single flat colour makes the icon recognisable in the dialog from one sampled pixel.
    QPixmap red(32, 32);
    red.fill(Qt::red);
    AboutDialog about{QIcon(red)};
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    const QImage logo = about.logo()->pixmap().toImage();
    // Checked first, because a label without a picture gives a null image that has no pixel to
    // sample.
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelColor(10, 10), QColor(Qt::red));
    // These labels are found by object name, so renaming them in the dialog breaks this lookup
    // even if the window looks the same.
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

// ---- the keyboard ----

namespace {
// Shows the dialog as the active window, so that keys and Tab reach it as
// they reach a dialog the user opened.
void showActive(QDialog& dialog)
{
    dialog.show();
    // The ASSERT macros return from the enclosing function, which is why this helper returns void
    // and reports failures itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // Keyboard focus belongs to the active window. Without this wait, hasFocus() and focusWidget()
    // could be read before the window system has handed it over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// The widgets Tab passes through, starting from the one with the focus, once
// round the window.
QList<QWidget*> tabRound()
{
    QList<QWidget*> reached;
    // The limit bounds the walk should the focus keep moving to new widgets; normally it ends when
    // Tab returns to a widget already seen.
    for (int i = 0; i < 20; ++i) {
        // Read again on each pass, since the previous Tab has moved the focus.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || reached.contains(focus))
            break;
        reached.append(focus);
        // On the last pass this brings the focus back to a widget already in the list, so a full
        // round leaves it where it started.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}

QString accessibleName(QWidget* widget)
{
    // Asks the accessibility layer, as a screen reader does, so a name that falls back to the
    // button's text is found as well as one set explicitly.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
} // namespace

// Each button of the options dialog pressed from the keyboard does what its
// click does: OK writes the settings and closes, Cancel closes and writes
// nothing, ". . ." asks for a file. Enter where no button has the focus is OK.
TEST(OptionsDialog, TheKeysPressItsButtons)
{
    enum Outcome { Saved, Cancelled, FileAsked };
    const struct
    {
        const char* name;
        // Picks the widget only once the row's dialog exists. The lambdas capture nothing and
        // spell out their return type, which lets them convert to this plain function pointer.
        QWidget* (*focus)(OptionsDialog&);
        Qt::Key key;
        Outcome outcome;
    } cases[] = {
        {"Space on OK", [](OptionsDialog& d) -> QWidget* { return d.okButton(); }, Qt::Key_Space, Saved},
        {"Return on OK", [](OptionsDialog& d) -> QWidget* { return d.okButton(); }, Qt::Key_Return, Saved},
        {"Enter on OK", [](OptionsDialog& d) -> QWidget* { return d.okButton(); }, Qt::Key_Enter, Saved},
        {"Space on Cancel", [](OptionsDialog& d) -> QWidget* { return d.cancelButton(); }, Qt::Key_Space, Cancelled},
        {"Return on Cancel", [](OptionsDialog& d) -> QWidget* { return d.cancelButton(); }, Qt::Key_Return, Cancelled},
        {"Enter on Cancel", [](OptionsDialog& d) -> QWidget* { return d.cancelButton(); }, Qt::Key_Enter, Cancelled},
        {"Space on . . .", [](OptionsDialog& d) -> QWidget* { return d.browseButton(); }, Qt::Key_Space, FileAsked},
        {"Return on . . .", [](OptionsDialog& d) -> QWidget* { return d.browseButton(); }, Qt::Key_Return, FileAsked},
        {"Return on the tray option", [](OptionsDialog& d) -> QWidget* { return d.trayOption(); }, Qt::Key_Return, Saved},
        {"Enter in the deadline box", [](OptionsDialog& d) -> QWidget* { return d.deadlineBox(); }, Qt::Key_Enter, Saved},
        {"Escape", [](OptionsDialog& d) -> QWidget* { return d.trayOption(); }, Qt::Key_Escape, Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Queued for every row, so a key that wrongly reached the browse button would find an
        // answer and leave a recorded prompt behind.
        f.prompts.files.enqueue(QStringLiteral("/elsewhere/other.mdb"));
        OptionsDialog dialog(f.settings, f.prompts, f.files);
        showActive(dialog);
        // Differs from the default, so a save can be recognised by the "0" it stores.
        dialog.trayOption()->setChecked(false);
        QWidget* target = c.focus(dialog);
        target->setFocus(Qt::TabFocusReason);
        // If the focus did not move, the key press would test the wrong widget, so the case stops
        // here.
        ASSERT_TRUE(target->hasFocus());
        // In Qt, Key_Enter is the key on the numeric pad and arrives with the keypad modifier,
        // while Key_Return is the main one. Both have to work.
        QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        switch (c.outcome) {
        case Saved:
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(f.store.value(QStringLiteral("cfg/Minsize")).toString(), QStringLiteral("0"));
            // No prompt means that neither the file picker was opened nor a failed save reported.
            EXPECT_TRUE(f.prompts.shown.isEmpty());
            break;
        case Cancelled:
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_FALSE(dialog.isVisible());
            // The unticked option was pending, so a missing key shows that it was dropped.
            EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/Minsize")));
            EXPECT_TRUE(f.prompts.shown.isEmpty());
            break;
        case FileAsked:
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(f.prompts.shown.size(), 1);
            EXPECT_EQ(f.prompts.shown[0].kind, QStringLiteral("file"));
            EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/elsewhere/other.mdb"));
            // The new path is only in the dialog's field at this point, and the dialog is still
            // open.
            EXPECT_FALSE(f.store.contains(QStringLiteral("cfg/dbPath")));
            break;
        }
    }
}

TEST(OptionsDialog, TabReachesEveryControlInReadingOrder)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    showActive(dialog);
    // Fixes the starting point, since tabRound begins at whatever has the focus.
    dialog.pathEdit()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> expected = {dialog.pathEdit(),          dialog.browseButton(),
                                      dialog.trayOption(),        dialog.webPicturesOption(),
                                      dialog.keepPicturesOption(), dialog.deadlineBox(),
                                      dialog.okButton(),          dialog.cancelButton()};
    // Eight stops are expected, well within the twenty steps tabRound takes at most.
    QList<QWidget*> reached = tabRound();
    // The spin box takes the focus in its line edit.
    for (QWidget*& widget : reached)
        if (widget->parentWidget() == dialog.deadlineBox())
            widget = dialog.deadlineBox();
    // Compares order as well as membership, so a control added to the dialog needs its place in
    // the list above.
    EXPECT_EQ(reached, expected);
    // The focus shows on the button Tab brought it to.
    EXPECT_TRUE(dialog.okButton()->isDefault());
}

TEST(OptionsDialog, ScreenReadersHearWhatEachButtonDoes)
{
    Fixture f;
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    EXPECT_EQ(accessibleName(dialog.okButton()), QStringLiteral("确定"));
    EXPECT_EQ(accessibleName(dialog.cancelButton()), QStringLiteral("取消"));
    // The visible text is only dots, which say nothing when read aloud, so the accessible name
    // must carry the same words as the tooltip.
    EXPECT_EQ(accessibleName(dialog.browseButton()), QStringLiteral("选择帖子库"));
}

TEST(AboutDialog, TheKeysCloseIt)
{
    const std::pair<const char*, Qt::Key> keys[] = {{"Space", Qt::Key_Space},
                                                    {"Return", Qt::Key_Return},
                                                    {"Enter", Qt::Key_Enter}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        // An empty icon will do here, since only the keys are under test.
        AboutDialog about{QIcon()};
        showActive(about);
        // The OK button is the only control Tab stops at.
        EXPECT_EQ(tabRound(), QList<QWidget*>{about.okButton()});
        // With a single Tab stop the round above ends on the same button, so it still has the
        // focus for this key.
        QTest::keyClick(about.okButton(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(about.result(), QDialog::Accepted);
        EXPECT_FALSE(about.isVisible());
    }
    AboutDialog about{QIcon()};
    EXPECT_EQ(accessibleName(about.okButton()), QStringLiteral("确定"));
}

// ---- the arrangement ----

namespace {
// Every control of a dialog shows inside it, whole (at least as large as it
// needs, texts with the room they need), and no two overlap.
void expectEveryControlWhole(QDialog& dialog)
{
    // Collected first and measured afterwards, because the overlap check needs the whole set.
    QList<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        // The parts of a spin box are the spin box's own.
        if (qobject_cast<QAbstractSpinBox*>(child->parentWidget()))
            continue;
        // Leaves out controls that are explicitly hidden, which have no claim to space.
        if (child->isVisibleTo(&dialog))
            controls.append(child);
    }
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(controls.isEmpty());
    // A control may sit inside another container, where its own position is relative to that
    // parent. Mapping to the dialog puts all rectangles in one coordinate system.
    const auto place = [&](QWidget* widget) {
        return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
    };
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        const QRect at = place(control);
        EXPECT_FALSE(at.isEmpty());
        EXPECT_TRUE(dialog.rect().contains(at))
            << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in "
            << dialog.width() << "x" << dialog.height();
        // A plain widget without a layout reports an invalid hint of -1 by -1, which passes here,
        // so only controls that state a need are held to it.
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
        // A wrapped label trades width for height: the narrower it gets, the more lines it needs,
        // so its height is judged at the width it actually has.
        if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) {
            // Labels on one line and buttons need their full preferred width, or their text is
            // cut. Line edits are not held to this, as they can scroll.
            EXPECT_GE(control->width(), control->sizeHint().width());
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            // A container naturally covers the controls inside it, so such pairs are not counted
            // as overlapping.
            const bool nested = controls[i]->isAncestorOf(controls[j]) ||
                                controls[j]->isAncestorOf(controls[i]);
            if (!nested) {
                EXPECT_FALSE(place(controls[i]).intersects(place(controls[j])))
                    << controls[i]->objectName().toStdString() << " overlaps "
                    << controls[j]->objectName().toStdString();
            }
        }
}

// The dialog as it opens, then made as small as it goes.
void expectWholeAtBothSizes(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    {
        SCOPED_TRACE("as it opens");
        EXPECT_GE(dialog.width(), dialog.minimumWidth());
        expectEveryControlWhole(dialog);
    }
    // Qt bounds the request by the minimum size, so asking for one pixel yields the smallest size
    // the dialog allows.
    dialog.resize(1, 1);
    // The window system may apply the new size later, and measuring before that would repeat the
    // check at the opening size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == dialog.minimumSize(); }));
    SCOPED_TRACE("at its minimum size");
    // An empty minimum would mean that nothing stops the dialog from shrinking until its controls
    // no longer fit.
    EXPECT_FALSE(dialog.minimumSize().isEmpty());
    expectEveryControlWhole(dialog);
}
} // namespace

TEST(OptionsDialog, EveryControlShowsWholeAtEachSize)
{
    Fixture f;
    // A long path with wide characters, so the layout is checked with more text than a short
    // default would put in the field.
    f.settings.setDbPath(QStringLiteral("/一个/很长的/文件夹/名字/天涯帖子库.mdb"));
    OptionsDialog dialog(f.settings, f.prompts, f.files);
    expectWholeAtBothSizes(dialog);
    // Top to bottom as designed: the path, the options, the buttons; OK
    // before Cancel.
    EXPECT_LT(dialog.pathEdit()->y(), dialog.trayOption()->y());
    EXPECT_LT(dialog.trayOption()->y(), dialog.webPicturesOption()->y());
    EXPECT_LT(dialog.webPicturesOption()->y(), dialog.keepPicturesOption()->y());
    EXPECT_LT(dialog.keepPicturesOption()->geometry().bottom(), dialog.okButton()->y());
    EXPECT_LT(dialog.okButton()->x(), dialog.cancelButton()->x());
    EXPECT_LT(dialog.pathEdit()->x(), dialog.browseButton()->x());
    EXPECT_EQ(dialog.okButton()->width(), dialog.cancelButton()->width());
    // The separator lies between the options and the buttons.
    auto* line = dialog.findChild<QWidget*>(QStringLiteral("shadowLine"));
    ASSERT_TRUE(line);
    // Mapped to the dialog because the line may lie inside a container, while the values it is
    // compared with are the controls' own positions.
    const int lineY = line->mapTo(&dialog, QPoint(0, 0)).y();
    EXPECT_GT(lineY, dialog.keepPicturesOption()->geometry().bottom());
    EXPECT_LT(lineY, dialog.okButton()->y());
}

TEST(AboutDialog, EveryControlShowsWholeAtEachSize)
{
    QPixmap red(32, 32);
    red.fill(Qt::red);
    AboutDialog about{QIcon(red)};
    expectWholeAtBothSizes(about);
    auto* name = about.findChild<QLabel*>(QStringLiteral("programName"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
    auto* description = about.findChild<QLabel*>(QStringLiteral("description"));
    auto* credit = about.findChild<QLabel*>(QStringLiteral("credit"));
    // All four are checked before any is used; a label missing from the dialog would be a null
    // pointer below.
    ASSERT_TRUE(name && version && description && credit);
    // The logo at the left of the name, the version after the name, the
    // description under them, the credit and OK at the bottom.
    EXPECT_LT(about.logo()->x(), name->x());
    EXPECT_LT(name->geometry().right(), version->x());
    EXPECT_LT(name->geometry().bottom(), description->y());
    EXPECT_LT(description->geometry().bottom(), about.okButton()->y());
    EXPECT_LT(credit->geometry().right(), about.okButton()->x());
}
