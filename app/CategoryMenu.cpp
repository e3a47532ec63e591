#include "app/CategoryMenu.h"

#include "app/AuthorTreeModel.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderSelection.h"
#include "app/ThreadListModel.h"
#include "viewer/Viewer.h"
#include "app/WindowTexts.h"
#include "maintenance/CategoryName.h"
#include "store/Library.h"

void CategoryMenu::addCategory()
{
    if (!mSession.require())
        return;
    const QString name = CategoryName::fromInput(mPrompts.inputBox(
        QStringLiteral("Create New Category."), WindowTexts::kCaption, QString()));
    if (name.isEmpty())
        return;
    if (mSession.library()->addCategory(name, mSelection.categoryId())) {
        mPrompts.message(QStringLiteral("The was an error adding the new category."),
                         WindowTexts::kCaption);
        return;
    }
    mSelection.fillAuthorTree();
    // The tree's last node: its last starter, or the root alone.
    mSelection.selectStarter(mSelection.authorTree().starterCount() - 1);
}

void CategoryMenu::renameCategory()
{
    if (!mSession.require())
        return;
    const QString name = CategoryName::fromInput(mPrompts.inputBox(
        QStringLiteral("Edit Category"), WindowTexts::kCaption, mSelection.starter()));
    if (name.isEmpty())
        return;
    if (mSession.library()->renameCategory(mSelection.categoryId(), name)) {
        mPrompts.message(QStringLiteral("Error while editing category."), WindowTexts::kCaption);
        return;
    }
    const QModelIndex node = mSelection.chosenNode().isValid()
                                 ? mSelection.chosenNode()
                                 : mSelection.starterSelection().currentIndex();
    // The category is renamed; a tree filled meanwhile shows it at its next fill.
    if (!mSelection.authorTree().isStarter(node))
        return;
    mSelection.authorTree().setStarterText(node.row(), name);
    mSelection.starterClicked(node);
}

std::optional<qint32> CategoryMenu::categoryOfNode(const QModelIndex& node) const
{
    if (!node.isValid())
        return std::nullopt;
    bool ok = false;
    const int number = mSelection.authorTree().key(node).mid(1).trimmed().toInt(&ok);
    if (ok && number >= -32768 && number <= 32767)
        return number;
    return std::nullopt;
}

void CategoryMenu::deleteCategory()
{
    if (!mSession.require())
        return;
    const QString question = QStringLiteral("Are you sure you want to delete '") +
                             mSelection.starter() + QStringLiteral("' and all it's items?");
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption))
        return;
    const QModelIndex node = mSelection.chosenNode();
    const std::optional<qint32> category = categoryOfNode(node);
    if (!category || mSession.library()->deleteCategory(*category)) {
        mPrompts.message(QStringLiteral("There was an error while deleteing the category."),
                         WindowTexts::kCaption);
        return;
    }
    if (mSelection.authorTree().isStarter(node))
        mSelection.authorTree().removeStarter(node.row());
    mSelection.selectRoot();
    mSelection.threadList().clear();
    mViewer.showHtml(QString());
}
