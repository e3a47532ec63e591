#include "MenuFixture.h"

#include "store/Library.h"

MenuFixture::MenuFixture()
{
    shell.setReader(&reader);
    shell.mHelpHtml = QStringLiteral("<p>help</p>");
    reader.setPageFilePath(pages.path(QStringLiteral("page.html")));
}

MenuFixture::~MenuFixture()
{
    shell.store().CloseLibrary();
}

void MenuFixture::openInShell(const QString& path)
{
    shell.mDbPath = path;
    shell.mDbOpen = shell.store().OpenLibrary(path);
    ASSERT_TRUE(shell.mDbOpen) << shell.store().lastError().toStdString();
    shell.store().FillAuthorTree(shell.tree());
}

void MenuFixture::clickNode(int index)
{
    shell.tree().select(index);
    reader.TreeClick();
}

void MenuFixture::clickThread(int node, const QString& title)
{
    clickNode(node);
    for (int i = 1; i <= shell.list().count(); ++i) {
        if (shell.list().item(i).column(1) == title) {
            shell.list().select(i);
            reader.ListItemClick(i);
            return;
        }
    }
    FAIL() << "no item for " << title.toStdString();
}
