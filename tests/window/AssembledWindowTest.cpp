// The window's pieces put together the way the main window uses them: every
// control placed by the layout, the commands' toolbars and menus, the fold
// arrow and the author-pane toggle acting on real widgets.
#include "app/CommandStates.h"
#include "app/LayoutApplier.h"
#include "app/LayoutController.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/MainCommands.h"
#include "app/Pictures.h"
#include "app/TitleBar.h"
#include "app/UiFonts.h"
#include "tests/support/FakePrompts.h"
#include "widgets/FlatButton.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// The text is read as UTF-8 because the captions are Chinese. The transparent background lets the
// bar behind the label show through.
QLabel* titleLabel(QWidget* bar, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), bar);
    label->setFont(UiFonts::msSansSerif(8.25, true));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QLabel* picture(QWidget* parent, const QPixmap& pixmap)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

// Builds every control by hand, registers each under its layout name, then hands the set to a
// LayoutController. The tests compare real widget geometry in pixels with the twip figures of the
// layout: at 96 dpi one pixel is 15 twips, so the author pane's 2640 twips become x = 176.
class AssembledWindow : public QMainWindow
{
public:
    AssembledWindow()
    {
        auto* client = new QWidget(this);
        // A plain child widget paints its palette's Window colour only when auto-fill is on, so
        // both this and the white palette entry are needed.
        client->setAutoFillBackground(true);
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, Qt::white);
        client->setPalette(palette);
        setCentralWidget(client);
        commands = new MainCommands(states, session, files, this);
        commands->fillMenuBar(menuBar());

        // The name does double duty: it becomes the object name and the key under which the
        // applier places the widget. It has to match the layout's spelling exactly, including
        // forms such as "Ob(1)".
        auto add = [&](const char* name, QWidget* widget) {
            widget->setObjectName(QString::fromLatin1(name));
            applier.add(QString::fromLatin1(name), widget);
            return widget;
        };
        auto* find = new QLineEdit(QString::fromUtf8("输入天涯帖子链接"), client);
        find->setFont(UiFonts::arial());
        add("txtFind", find);
        // MainCommands makes the toolbars. Reparenting one makes its position count from the
        // client area's corner; it also hides the toolbar until something shows it again.
        commands->tBar2()->setParent(client);
        add("tBar2", commands->tBar2());
        cmdFind = new FlatButton(client);
        cmdFind->setCaption(QString::fromUtf8("下载更新"));
        cmdFind->setCaptionAlignment(0);
        cmdFind->setFont(UiFonts::song(9));
        cmdFind->setPicture(Pictures::downloadPicture());
        cmdFind->setMouseIcon(Pictures::handCursor());
        add("cmdFind", cmdFind);
        add("PrcBar", new QProgressBar(client));
        add("CodeView", new QLabel(QStringLiteral("viewer"), client));
        auto* bar4 = new TitleBar(client);
        add("pBar4", bar4);
        add("imgInfo", picture(bar4, Pictures::infoIcon()));
        // A child of pBar4, so its place is measured from that bar. The pointer is kept because
        // the tests press the mouse on it.
        arrow = picture(bar4, Pictures::foldArrow(0));
        arrow->setCursor(Pictures::handCursor());
        add("ImgUpdown", arrow);
        add("Label2", titleLabel(bar4, "帖子列表"));
        auto* bar1 = new TitleBar(client);
        add("pBar1", bar1);
        add("ImgCodes", picture(bar1, Pictures::codesIcon()));
        add("lblCodes", titleLabel(bar1, "#0"));
        commands->tBar3()->setParent(client);
        add("tBar3", commands->tBar3());
        auto* bar3 = new TitleBar(client);
        add("pBar3", bar3);
        add("lblCat", titleLabel(bar3, "作者列表"));
        auto* tree = new QTreeWidget(client);
        tree->setHeaderHidden(true);
        auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Velmora Downloader")});
        root->setIcon(0, Pictures::imageList(6));
        for (const char* author : {"煮酒论史", "莲蓬鬼话", "舞文弄墨"})
            (new QTreeWidgetItem(root, {QString::fromUtf8(author)}))
                ->setIcon(0, Pictures::imageList(2));
        // Has to follow the inserts, since it expands the items that exist at the time of the
        // call.
        tree->expandAll();
        add("tv1", tree);
        commands->tBar1()->setParent(client);
        add("tBar1", commands->tBar1());
        add("sBar1", new QStatusBar(client));
        auto* bar2 = new TitleBar(client);
        add("pBar2", bar2);
        add("Combo1", new QComboBox(bar2));
        // The two radio buttons share bar2 as parent, which is enough for Qt to make them exclude
        // each other.
        add("Ob(1)", new QRadioButton(QString::fromUtf8("只看楼主"), bar2));
        add("Ob(0)", new QRadioButton(QString::fromUtf8("显示全部"), bar2));
        add("Label1", new QLabel(QString::fromUtf8("按F5增加楼主显示"), bar2));
        add("imgCode", picture(bar2, Pictures::codeIcon()));
        add("lblTitle2", titleLabel(bar2, "帖子浏览"));
        list = new QTreeWidget(client);
        list->setRootIsDecorated(false);
        list->setHeaderLabels({QStringLiteral("ID"), QString::fromUtf8("帖子标题"),
                               QString::fromUtf8("作者"), QString::fromUtf8("帖子链接")});
        auto* item = new QTreeWidgetItem(list, {QStringLiteral("1"), QString::fromUtf8("一个帖子"),
                                                QString::fromUtf8("煮酒论史"),
                                                QStringLiteral("http://www.tianya.cn/1.shtml")});
        item->setIcon(0, Pictures::imageList(9));
        add("LstV", list);
        add("ln3d(1)", LayoutApplier::makeLine(client, Qt::white));
        add("ln3d(0)", LayoutApplier::makeLine(client, QColor(0x80, 0x80, 0x80)));

        // Built after the last add, so the applier already knows every control before a layout
        // pass can need it.
        controller = new LayoutController(*client, applier);
        // This link lets Ctrl+S reach the layout: the shortcut triggers the action, MainCommands
        // raises mnuShow, and the controller hides or shows the author pane.
        connect(commands, &MainCommands::mnuShow, this, [this] { controller->mnuShowClick(); });
        setWindowIcon(Pictures::appIcon());
        setWindowTitle(QStringLiteral("Velmora"));
        // The client area at the design size.
        client->setFixedSize(837, 520);
    }

    // Members are initialised in this order, and both session and files are built from prompts, so
    // prompts has to come first.
    FakePrompts prompts;
    CommandStates states;
    LibrarySession session{prompts};
    LibraryFilePrompt files{prompts};
    LayoutApplier applier;
    MainCommands* commands;
    LayoutController* controller;
    FlatButton* cmdFind;
    QLabel* arrow;
    QTreeWidget* list;

    QWidget* control(const char* name) const { return applier.widget(QString::fromLatin1(name)); }
};
} // namespace

TEST(AssembledWindow, FoldArrowAndAuthorPaneOnRealWidgets)
{
    AssembledWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Needed for the Ctrl+S steps below: Qt matches a window's shortcuts only while that window is
    // active.
    window.activateWindow(); // no window manager does it under Xvfb
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // From the twip layout: x is 2640 / 15 = 176 and the width is 837 - 176 = 661. The viewer
    // below starts at 3555 / 15 = 237 and is 263 high, ending at 500 and leaving 20 pixels for the
    // status bar.
    EXPECT_EQ(window.control("pBar1")->geometry(), QRect(176, 28, 661, 22));
    EXPECT_EQ(window.control("LstV")->geometry(), QRect(176, 103, 661, 110));
    EXPECT_EQ(window.control("CodeView")->geometry(), QRect(176, 237, 661, 263));
    EXPECT_EQ(window.control("cmdFind")->geometry(), QRect(762, 50, 73, 24));
    EXPECT_FALSE(window.control("tBar3")->isVisible());
    // A layout pass names pBar1, pBar3 and pBar4 as painted but not pBar2, and the real bars have
    // to agree.
    EXPECT_TRUE(static_cast<TitleBar*>(window.control("pBar1"))->painted());
    EXPECT_FALSE(static_cast<TitleBar*>(window.control("pBar2"))->painted());

    // Setting this variable to a file path saves a picture of the window before anything is
    // folded. The path's suffix selects the image format.
    if (const QByteArray shot = qgetenv("VELMORA_WINDOW_SHOT"); !shot.isEmpty())
        window.grab().save(QString::fromLocal8Bit(shot));

    // Only the left button folds.
    QTest::mousePress(window.arrow, Qt::RightButton);
    EXPECT_TRUE(window.list->isVisible());
    QTest::mousePress(window.arrow, Qt::LeftButton);
    // Checked before the button is released: the press alone folds the list.
    EXPECT_FALSE(window.list->isVisible());
    // The viewer moves up to y = 103, where the list began, and pBar2 takes the place of pBar4.
    EXPECT_EQ(window.control("CodeView")->y(), 103);
    EXPECT_EQ(window.control("pBar2")->y(), window.control("pBar4")->y());
    EXPECT_EQ(static_cast<QLabel*>(window.control("Label2"))->text(),
              QString::fromUtf8("文章浏览"));
    EXPECT_EQ(window.arrow->toolTip(), QStringLiteral("Show"));
    // Ends the first press, so that the next one arrives as a separate press and unfolds the list.
    QTest::mouseRelease(window.arrow, Qt::LeftButton);
    QTest::mousePress(window.arrow, Qt::LeftButton);
    EXPECT_TRUE(window.list->isVisible());
    EXPECT_EQ(window.control("CodeView")->y(), 237);
    EXPECT_EQ(static_cast<QLabel*>(window.control("Label2"))->text(),
              QString::fromUtf8("文章列表"));

    // Ctrl+S hides the author pane and shows it again, with the category toolbar.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.control("tv1")->isVisible());
    // With the pane gone the column starts at 0 and takes the full 837 pixels instead of 661.
    EXPECT_EQ(window.control("pBar1")->geometry(), QRect(0, 28, 837, 22));
    EXPECT_EQ(window.control("LstV")->x(), 0);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(window.control("tv1")->isVisible());
    // Hiding and showing is not a plain round trip: tBar3 was hidden when the window opened and is
    // visible from here on.
    EXPECT_TRUE(window.control("tBar3")->isVisible());
    EXPECT_EQ(window.control("pBar1")->x(), 176);
    // Two toggles bring the check mark back to its starting state.
    EXPECT_TRUE(window.commands->action(QStringLiteral("mnuShow"))->isChecked());
}

TEST(AssembledWindow, DownloadButtonTakesOnlyLeftClicks)
{
    AssembledWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // One spy covers both clicks, so the final count of 1 also shows that the right click added
    // nothing. The point (30, 10) lies inside the 73 x 24 button.
    QSignalSpy clicks(window.cmdFind, &FlatButton::Click);
    QTest::mouseClick(window.cmdFind, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(window.cmdFind, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(clicks.count(), 1);
}
