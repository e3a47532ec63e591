/*
 * Drives the window's parts by direct calls. A click takes two steps: it moves the current index
 * of the selection model, then calls the matching clicked handler with the same index.
 */
#include "MenuFixture.h"

#include "store/Library.h"

MenuFixture::MenuFixture()
{
    display.setHelpHtml(QStringLiteral("<p>help</p>"));
    display.setPageFilePath(pages.path(QStringLiteral("page.html")));
}

void MenuFixture::openInWindow(const QString& path)
{
    session.setPath(path);
    const StoreError error = session.open(path);
    ASSERT_TRUE(error.ok()) << error.message.toStdString();
}

void MenuFixture::clickRoot()
{
    selection.starterSelection().setCurrentIndex(tree.rootIndex(), QItemSelectionModel::ClearAndSelect);
    selection.starterClicked(tree.rootIndex());
}

void MenuFixture::clickStarter(int row)
{
    const QModelIndex node = tree.starterIndex(row);
    ASSERT_TRUE(node.isValid()) << "no starter at row " << row;
    selection.starterSelection().setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    selection.starterClicked(node);
}

void MenuFixture::clickThread(int starterRow, const QString& title)
{
    clickStarter(starterRow);
    // Looked up only after the starter's click, so the row is that of the list as the click left
    // it. A negative row means the title is not there.
    const int row = rowOfTitle(title);
    ASSERT_GE(row, 0) << "no row for " << title.toStdString();
    selection.threadSelection().setCurrentIndex(
        list.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection.threadClicked(list.index(row, 0));
}
