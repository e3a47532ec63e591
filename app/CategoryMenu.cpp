#include "app/CategoryMenu.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/Viewer.h"
#include "commands/CategoryName.h"
#include "store/Library.h"

void CategoryMenu::addCategory()
{
    const QString name = CategoryName::fromInput(
        mShell.prompts().inputBox(QStringLiteral("Create New Category."), Shell::kCaption, QString()));
    if (name.isEmpty())
        return;
    if (mShell.store().catalogue().addCategory(name, mShell.mCatID)) {
        mShell.prompts().message(QStringLiteral("The was an error adding the new category."),
                                 Shell::kCaption);
        return;
    }
    mShell.store().FillAuthorTree(mShell.tree());
    try {
        mShell.reader().SelectAuthorNode(mShell.tree().nodeCount());
    } catch (const Fault&) {
    }
}

void CategoryMenu::renameCategory()
{
    const QString name = CategoryName::fromInput(
        mShell.prompts().inputBox(QStringLiteral("Edit Category"), Shell::kCaption, mShell.mNodeText));
    if (name.isEmpty())
        return;
    if (mShell.store().catalogue().renameCategory(mShell.mCatID, name)) {
        mShell.prompts().message(QStringLiteral("Error while editing category."), Shell::kCaption);
        return;
    }
    try {
        AuthorTreeModel& tree = mShell.tree();
        const int selected = tree.selectedIndex() ? tree.selectedIndex() : mShell.mNodeIndex;
        tree.setText(selected, name);
        mShell.reader().TreeClick();
    } catch (const Fault&) {
        // The category is renamed; the tree shows it at its next fill.
    }
}

std::optional<qint32> CategoryMenu::categoryOfNode(int index) const
{
    try {
        bool ok = false;
        const int number = mShell.tree().node(index).key.mid(1).trimmed().toInt(&ok);
        if (ok && number >= -32768 && number <= 32767)
            return number;
    } catch (const Fault&) {
    }
    return std::nullopt;
}

void CategoryMenu::deleteCategory()
{
    const QString question =
        QStringLiteral("Are you sure you want to delete '") + mShell.mNodeText +
        QStringLiteral("' and all it's items?");
    if (!mShell.prompts().askYesNo(question, Shell::kCaption))
        return;
    const std::optional<qint32> category = categoryOfNode(mShell.mNodeIndex);
    if (!category || mShell.store().catalogue().deleteCategory(*category)) {
        mShell.prompts().message(QStringLiteral("There was an error while deleteing the category."),
                                 Shell::kCaption);
        return;
    }
    try {
        mShell.tree().remove(mShell.mNodeIndex);
    } catch (const Fault&) {
    }
    try {
        mShell.reader().SelectAuthorNode(1);
    } catch (const Fault&) {
    }
    mShell.list().clear();
    mShell.viewer().SetWebBrowserHTML(QString());
}
