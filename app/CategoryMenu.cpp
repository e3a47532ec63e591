#include "app/CategoryMenu.h"

#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderController.h"
#include "app/Viewer.h"
#include "app/WindowTexts.h"
#include "commands/CategoryName.h"
#include "app/AuthorTreeModel.h"
#include "store/Library.h"
#include "app/ThreadListModel.h"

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
    mReader.SelectAuthorNode(mTree.nodeCount());
}

void CategoryMenu::renameCategory()
{
    if (!mSession.require())
        return;
    const QString name = CategoryName::fromInput(
        mPrompts.inputBox(QStringLiteral("Edit Category"), WindowTexts::kCaption, mReader.nodeText()));
    if (name.isEmpty())
        return;
    if (mSession.library()->renameCategory(mReader.categoryId(), name)) {
        mPrompts.message(QStringLiteral("Error while editing category."), WindowTexts::kCaption);
        return;
    }
    try {
        const int selected = mTree.selectedIndex() ? mTree.selectedIndex() : mReader.nodeIndex();
        mTree.setText(selected, name);
        mReader.TreeClick();
    } catch (const Fault&) {
        // The category is renamed; the tree shows it at its next fill.
    }
}

std::optional<qint32> CategoryMenu::categoryOfNode(int index) const
{
    try {
        bool ok = false;
        const int number = mTree.node(index).key.mid(1).trimmed().toInt(&ok);
        if (ok && number >= -32768 && number <= 32767)
            return number;
    } catch (const Fault&) {
    }
    return std::nullopt;
}

void CategoryMenu::deleteCategory()
{
    if (!mSession.require())
        return;
    const QString question = QStringLiteral("Are you sure you want to delete '") +
                             mReader.nodeText() + QStringLiteral("' and all it's items?");
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption))
        return;
    const std::optional<qint32> category = categoryOfNode(mReader.nodeIndex());
    if (!category || mSession.library()->deleteCategory(*category)) {
        mPrompts.message(QStringLiteral("There was an error while deleteing the category."),
                         WindowTexts::kCaption);
        return;
    }
    try {
        mTree.remove(mReader.nodeIndex());
    } catch (const Fault&) {
    }
    mReader.SelectAuthorNode(1);
    mList.clear();
    mViewer.showHtml(QString());
}
