#include "MenuFixture.h"

#include "store/Library.h"

MenuFixture::MenuFixture()
{
    reader.setHelpHtml(QStringLiteral("<p>help</p>"));
    reader.setPageFilePath(pages.path(QStringLiteral("page.html")));
}

void MenuFixture::openInWindow(const QString& path)
{
    session.setPath(path);
    const StoreError error = session.open(path);
    ASSERT_TRUE(error.ok()) << error.message.toStdString();
}

void MenuFixture::clickRoot()
{
    reader.starterSelection().setCurrentIndex(tree.rootIndex(), QItemSelectionModel::ClearAndSelect);
    reader.starterClicked(tree.rootIndex());
}

void MenuFixture::clickStarter(int row)
{
    const QModelIndex node = tree.starterIndex(row);
    ASSERT_TRUE(node.isValid()) << "no starter at row " << row;
    reader.starterSelection().setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    reader.starterClicked(node);
}

void MenuFixture::clickThread(int starterRow, const QString& title)
{
    clickStarter(starterRow);
    const int row = rowOfTitle(title);
    ASSERT_GE(row, 0) << "no row for " << title.toStdString();
    reader.threadSelection().setCurrentIndex(
        list.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    reader.threadClicked(list.index(row, 0));
}
