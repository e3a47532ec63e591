// The panes mirror the reader's models and pass the user's events on.
#include "app/AuthorTreeView.h"
#include "app/ViewFilterBar.h"
#include "app/ThreadListView.h"
#include "app/AuthorTreeModel.h"
#include "app/ThreadListModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ReaderPanesTest, AuthorTreeMirrorsAddsRenamesRemovalsAndSelection)
{
    AuthorTreeModel model;
    AuthorTreeView pane(model);
    model.addNode(QString(), QStringLiteral("M_TOP"), QStringLiteral("Velmora Downloader"), 6, 6);
    model.addNode(QStringLiteral("M_TOP"), QStringLiteral("C0"), QStringLiteral("甲"), 2, 2);
    model.addNode(QStringLiteral("M_TOP"), QStringLiteral("C1"), QStringLiteral("乙"), 2, 2);
    ASSERT_EQ(pane.topLevelItemCount(), 1);
    QTreeWidgetItem* root = pane.topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("乙"));

    model.select(3);
    EXPECT_EQ(pane.currentItem(), root->child(1));
    model.setText(2, QStringLiteral("丙"));
    EXPECT_EQ(pane.topLevelItem(0)->child(0)->text(0), QStringLiteral("丙"));
    model.remove(2);
    ASSERT_EQ(pane.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(model.indexOfKey(QStringLiteral("C1")), 2);
    EXPECT_EQ(pane.currentItem(), pane.topLevelItem(0)->child(0));
}

TEST(ReaderPanesTest, ThreadListMirrorsTheModelAndPassesEventsOn)
{
    ThreadListModel model;
    ThreadListView pane(model);
    model.addItem(
        QStringLiteral("k,1"), QStringLiteral("1"), 9, 9,
        {QStringLiteral("标题一"), QStringLiteral("Bob"), QStringLiteral("http://a/1.shtml")});
    model.addItem(
        QStringLiteral("k,2"), QStringLiteral("2"), 9, 9,
        {QStringLiteral("标题二"), QStringLiteral("Bob"), QStringLiteral("http://a/2.shtml")});
    model.refresh();
    ASSERT_EQ(pane.topLevelItemCount(), 2);
    EXPECT_EQ(pane.headerItem()->text(1), QStringLiteral("帖子标题"));
    EXPECT_EQ(pane.topLevelItem(1)->text(3), QStringLiteral("http://a/2.shtml"));

    QSignalSpy columns(&pane, &ThreadListView::columnClicked);
    QSignalSpy keys(&pane, &ThreadListView::keyUp);
    QSignalSpy clicks(&pane, &ThreadListView::itemClicked);
    pane.header()->sectionClicked(2);
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 3);

    emit pane.QTreeWidget::itemClicked(pane.topLevelItem(1), 0);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(model.selectedIndex(), 2);

    QTest::keyRelease(&pane, Qt::Key_Delete);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 46);

    model.select(1);
    EXPECT_EQ(pane.currentItem(), pane.topLevelItem(0));
}

TEST(ReaderPanesTest, ViewFilterBarKeepsTheTypedTextAndReportsF5)
{
    ViewFilterBar bar;
    QSignalSpy keys(&bar, &ViewFilterBar::addStarterRequested);
    QSignalSpy texts(&bar, &ViewFilterBar::authorTextEdited);
    QSignalSpy options(&bar, &ViewFilterBar::optionClicked);
    bar.setAuthorText(QStringLiteral("typed"));
    bar.setAuthors({QStringLiteral("Bob"), QStringLiteral("Carl")});
    EXPECT_EQ(bar.authorBox()->count(), 2);
    EXPECT_EQ(bar.authorBox()->currentText(), QStringLiteral("typed"));
    EXPECT_TRUE(texts.isEmpty()); // the program's own changes raise nothing

    QTest::keyClick(bar.authorBox()->lineEdit(), Qt::Key_F5);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("typed"));

    bar.setOption(ViewFilterBar::StarterOnly);
    EXPECT_TRUE(bar.option(ViewFilterBar::StarterOnly)->isChecked());
    EXPECT_FALSE(bar.option(ViewFilterBar::ShowAll)->isChecked());
    EXPECT_TRUE(options.isEmpty());
    bar.option(ViewFilterBar::ShowAll)->click();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options.at(0).at(0).toInt(), int(ViewFilterBar::ShowAll));
    EXPECT_EQ(bar.option(ViewFilterBar::ShowAll)->text(), QStringLiteral("显示全部"));
}

} // namespace
