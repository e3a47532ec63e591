/*
 * Carries the category commands from the user's choice to the library and back to the tree. Each
 * command first requires an open library, then hands the change to it and shows a refusal in a
 * message. After an add, a rename or a deletion that succeeds, the tree is filled anew and a node
 * chosen in it, so the code holds on to category ids, not to tree positions, across the fill.
 */
#include "app/CategoryMenu.h"

#include "app/AuthorTreeModel.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderSelection.h"
#include "app/WindowTexts.h"
#include "maintenance/CategoryName.h"
#include "store/Library.h"
#include "viewer/Viewer.h"

#include <QSet>

namespace {

// The category's id under its name, compared as the library compares
// names (letter case aside); 0 when none has it.
qint32 categoryNamed(const QList<CategoryRecord>& categories, const QString& name)
{
    for (const CategoryRecord& category : categories)
        if (category.name.compare(name, Qt::CaseInsensitive) == 0)
            return category.id;
    return 0;
}

} // namespace

qint32 CategoryMenu::chosenCategory()
{
    const qint32 id = mSelection.authorTree().categoryId(mSelection.chosenNode());
    // The root and the starters have id 0 as well, so choosing one of them also brings this
    // message.
    if (id == 0)
        mPrompts.message(tr("请先在左边的树中选择一个类别。"), WindowTexts::kCaption);
    return id;
}

QString CategoryMenu::askName(const QString& prompt, const QString& current, qint32 renamed)
{
    const QString name =
        CategoryName::fromInput(mPrompts.inputBox(prompt, WindowTexts::kCaption, current));
    if (name.isEmpty())
        return QString();
    const qint32 holder = categoryNamed(mSession.library()->categories().value, name);
    // A category may keep its own name: renaming "abc" to "ABC" finds its own id as the holder and
    // passes. For a new category renamed is 0, so any holder refuses the name, even one standing
    // in another folder.
    if (holder != 0 && holder != renamed) {
        mPrompts.message(tr("已经有一个名为“%1”的类别，请换一个名字。").arg(name),
                         WindowTexts::kCaption, Prompts::Icon::Exclamation);
        return QString();
    }
    return name;
}

void CategoryMenu::showCategory(qint32 id)
{
    mSelection.fillAuthorTree();
    // The fill may leave no such node to choose; the root is chosen then.
    if (!mSelection.selectCategory(id))
        mSelection.selectRoot();
}

void CategoryMenu::addCategory()
{
    if (!mSession.require())
        return;
    // Within the category chosen, else at the top.
    const qint32 parent = mSelection.authorTree().categoryId(mSelection.chosenNode());
    const QString name = askName(tr("新类别的名称："), QString(), 0);
    if (name.isEmpty())
        return;
    Library& library = *mSession.library();
    if (const StoreError error = library.addCategory(name, parent); !error.ok()) {
        mPrompts.message(tr("无法新建类别“%1”：%2").arg(name, error.message), WindowTexts::kCaption,
                         Prompts::Icon::Exclamation);
        return;
    }
    // The library's addCategory gives back only an error, so the new id is looked up by name,
    // which askName has found to be free.
    showCategory(categoryNamed(library.categories().value, name));
}

void CategoryMenu::renameCategory()
{
    if (!mSession.require())
        return;
    const qint32 id = chosenCategory();
    if (id == 0)
        return;
    const QString current = mSelection.authorTree().text(mSelection.chosenNode());
    const QString name = askName(tr("类别的新名称："), current, id);
    // Letter case counts here, unlike in askName: a change of case alone still goes to the
    // library, while the same name ends the command quietly.
    if (name.isEmpty() || name == current)
        return;
    if (const StoreError error = mSession.library()->renameCategory(id, name); !error.ok()) {
        mPrompts.message(tr("无法把类别“%1”改名为“%2”：%3").arg(current, name, error.message),
                         WindowTexts::kCaption, Prompts::Icon::Exclamation);
        return;
    }
    showCategory(id);
}

void CategoryMenu::deleteCategory()
{
    if (!mSession.require())
        return;
    const qint32 id = chosenCategory();
    if (id == 0)
        return;
    const AuthorTreeModel& tree = mSelection.authorTree();
    const QModelIndex node = tree.categoryIndex(id);
    // Counts the direct children only, which is enough to tell whether the question must mention
    // categories within.
    const int within = tree.rowCount(node);
    QString question = tr("确定要删除类别“%1”吗？").arg(tree.fullPath(node));
    if (within > 0)
        question += tr("\r\n它下面的类别也一并删除。");
    question += tr("\r\n其中的帖子不会删除，仍在各自的楼主下。");
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption, Prompts::Default::No))
        return;
    if (const StoreError error = mSession.library()->deleteCategory(id); !error.ok()) {
        mPrompts.message(tr("无法删除类别“%1”：%2").arg(tree.text(node), error.message),
                         WindowTexts::kCaption, Prompts::Icon::Exclamation);
        return;
    }
    mSelection.fillAuthorTree();
    mSelection.selectRoot();
    // The root is chosen now, so the page shown before is cleared.
    mViewer.showHtml(QString());
}

QString CategoryMenu::fileThreads(const QList<qint32>& threadIds, qint32 categoryId)
{
    if (!mSession.require() || threadIds.isEmpty())
        return QString();
    Library& library = *mSession.library();
    int filed = 0;
    for (const qint32 thread : threadIds) {
        // Stops at the first refusal, so the user gets one message and not one per thread. Threads
        // filed before it are not taken back: with five threads and a refusal at the third, filed
        // is 2 and the status text says 2.
        if (const StoreError error = library.fileThread(thread, categoryId); !error.ok()) {
            mPrompts.message(tr("无法移动帖子：%1").arg(error.message), WindowTexts::kCaption,
                             Prompts::Icon::Exclamation);
            break;
        }
        ++filed;
    }
    if (filed == 0)
        return QString();
    if (categoryId == 0)
        return tr("%1 个帖子已移出类别").arg(filed);
    const AuthorTreeModel& tree = mSelection.authorTree();
    // The count goes in before the path, so a category name that contains "%1" is not taken for a
    // placeholder.
    return tr("%1 个帖子已移到类别“%2”").arg(filed).arg(tree.fullPath(tree.categoryIndex(categoryId)));
}
