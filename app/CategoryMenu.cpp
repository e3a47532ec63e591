#include "app/CategoryMenu.h"

#include "app/AuthorTreeModel.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderController.h"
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
    if (mSession.library()->addCategory(name, mReader.categoryId())) {
        mPrompts.message(QStringLiteral("The was an error adding the new category."),
                         WindowTexts::kCaption);
        return;
    }
    mReader.fillAuthorTree();
    // The tree's last node: its last starter, or the root alone.
    mReader.selectStarter(mReader.authorTree().starterCount() - 1);
}

void CategoryMenu::renameCategory()
{
    if (!mSession.require())
        return;
    const QString name = CategoryName::fromInput(mPrompts.inputBox(
        QStringLiteral("Edit Category"), WindowTexts::kCaption, mReader.starter()));
    if (name.isEmpty())
        return;
    if (mSession.library()->renameCategory(mReader.categoryId(), name)) {
        mPrompts.message(QStringLiteral("Error while editing category."), WindowTexts::kCaption);
        return;
    }
    const QModelIndex node = mReader.chosenNode().isValid()
                                 ? mReader.chosenNode()
                                 : mReader.starterSelection().currentIndex();
    // The category is renamed; a tree filled meanwhile shows it at its next fill.
    if (!mReader.authorTree().isStarter(node))
        return;
    mReader.authorTree().setStarterText(node.row(), name);
    mReader.starterClicked(node);
}

std::optional<qint32> CategoryMenu::categoryOfNode(const QModelIndex& node) const
{
    if (!node.isValid())
        return std::nullopt;
    bool ok = false;
    const int number = mReader.authorTree().key(node).mid(1).trimmed().toInt(&ok);
    if (ok && number >= -32768 && number <= 32767)
        return number;
    return std::nullopt;
}

void CategoryMenu::deleteCategory()
{
    if (!mSession.require())
        return;
    const QString question = QStringLiteral("Are you sure you want to delete '") +
                             mReader.starter() + QStringLiteral("' and all it's items?");
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption))
        return;
    const QModelIndex node = mReader.chosenNode();
    const std::optional<qint32> category = categoryOfNode(node);
    if (!category || mSession.library()->deleteCategory(*category)) {
        mPrompts.message(QStringLiteral("There was an error while deleteing the category."),
                         WindowTexts::kCaption);
        return;
    }
    if (mReader.authorTree().isStarter(node))
        mReader.authorTree().removeStarter(node.row());
    mReader.selectRoot();
    mReader.threadList().clear();
    mViewer.showHtml(QString());
}
