/*
 * Creates, renames and deletes categories: each command asks the user, changes the store and only
 * then brings the tree up to date. A store call that returns 0 ends the command with a message
 * before the tree is touched. Faults raised while the tree or the selection is refreshed are
 * swallowed, because the store has already changed by then.
 */
#include "commands/CategoryCommands.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/Viewer.h"

namespace {

// The input box's answer without the spaces around it (spaces only, as the
// name has always been trimmed).
QString trimSpaces(const QString& text)
{
    // The range is half-open: for two spaces, "ab" and one space, begin stops at 2 and end at 4,
    // so mid(2, 2) gives "ab". For spaces only, begin meets end and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void CategoryCommands::mnuNewCat_Click()
{
    const QString name = trimSpaces(
        mShell.prompts().inputBox(QStringLiteral("Create New Category."), Shell::kCaption, QString()));
    if (name.isEmpty())
        return;
    // The parent number is kept in 16 bits; a larger one cannot be stored.
    const bool parentFits = mShell.mCatID >= -32768 && mShell.mCatID <= 32767;
    // The range test comes first, so a number such as 40000 never reaches the narrowing to qint16.
    if (!parentFits || mShell.store().AddCategory(name, qint16(mShell.mCatID)) == 0) {
        mShell.prompts().message(QStringLiteral("The was an error adding the new category."),
                                 Shell::kCaption);
        return;
    }
    mShell.store().FillAuthorTree(mShell.tree());
    try {
        // Uses the node count of the freshly filled tree, so the refill has to come before it.
        mShell.reader().SelectAuthorNode(mShell.tree().nodeCount());
    } catch (const Fault&) {
    }
}

void CategoryCommands::mnuEditCat_Click()
{
    const QString name = trimSpaces(
        mShell.prompts().inputBox(QStringLiteral("Edit Category"), Shell::kCaption, mShell.mNodeText));
    if (name.isEmpty())
        return;
    if (mShell.store().RenameCategory(mShell.mCatID, name) == 0) {
        mShell.prompts().message(QStringLiteral("Error while editing category."), Shell::kCaption);
        return;
    }
    try {
        AuthorTreeModel& tree = mShell.tree();
        // A selected index of 0 means that the tree has no selection; the remembered node is
        // renamed instead.
        const int selected = tree.selectedIndex() ? tree.selectedIndex() : mShell.mNodeIndex;
        tree.setText(selected, name);
        mShell.reader().TreeClick();
    } catch (const Fault&) {
        // The category is renamed; the tree shows it at its next fill.
    }
}

void CategoryCommands::mnuDelCat_Click()
{
    const QString question =
        QStringLiteral("Are you sure you want to delete '") + mShell.mNodeText +
        QStringLiteral("' and all it's items?");
    if (!mShell.prompts().askYesNo(question, Shell::kCaption))
        return;
    const QString failed = QStringLiteral("There was an error while deleteing the category.");
    // This call needs the tree and the node's index, so the node leaves the tree only after the
    // store's work.
    if (mShell.store().DeleteCategoryTree(mShell.tree(), mShell.mNodeIndex) == 0) {
        mShell.prompts().message(failed, Shell::kCaption);
        return;
    }
    try {
        mShell.store().DeleteTopicsOfCategory(mShell.mCatID);
    } catch (const Fault&) {
        mShell.prompts().message(failed, Shell::kCaption);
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
    // Both are emptied even when the selection above failed, so nothing of the deleted category
    // stays on screen.
    mShell.list().clear();
    mShell.viewer().SetWebBrowserHTML(QString());
}
