/*
 * Sets up a reader and drives it through tree and list clicks: each click helper first moves the
 * widget's selection, then calls the reader's handler itself.
 */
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

void MenuFixture::clickNode(int index)
{
    tree.select(index);
    reader.TreeClick();
}

void MenuFixture::clickThread(int node, const QString& title)
{
    clickNode(node);
    // Items count from 1, so the bound is inclusive.
    for (int i = 1; i <= list.count(); ++i) {
        if (list.item(i).column(1) == title) {
            list.select(i);
            reader.ListItemClick(i);
            return;
        }
    }
    FAIL() << "no item for " << title.toStdString();
}
