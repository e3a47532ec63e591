#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class LibrarySession;
class Prompts;
class ReaderSelection;
class Viewer;

// The window's category commands: categories are folders of threads, as in
// a mail program, shown in the tree after the starters. A new category
// stands in the category chosen in the tree (at the top otherwise); rename
// and delete act on the category chosen. Threads are filed under a category
// from the list's menu or by dragging them onto it; a thread stands in one
// category at most, and stays under its starter as well.
class CategoryMenu
{
    Q_DECLARE_TR_FUNCTIONS(CategoryMenu)
public:
    CategoryMenu(Prompts& prompts, LibrarySession& session, Viewer& viewer,
                 ReaderSelection& selection)
        : mPrompts(prompts), mSession(session), mViewer(viewer), mSelection(selection)
    {
    }

    void addCategory();
    void renameCategory();
    // The category and the categories within it, after the user agreed;
    // their threads stay in the library.
    void deleteCategory();
    // Files the threads under the category (0: under none); returns what
    // the status bar says of it, or "" when nothing was filed (the user
    // has been told why).
    QString fileThreads(const QList<qint32>& threadIds, qint32 categoryId);

private:
    // The category chosen in the tree; 0 after telling the user to choose one.
    qint32 chosenCategory();
    // The name typed into the input box, or "" when cancelled or taken (the
    // user has been told).
    QString askName(const QString& prompt, const QString& current, qint32 renamed);
    // Fills the tree again and chooses the category.
    void showCategory(qint32 id);

    Prompts& mPrompts;
    LibrarySession& mSession;
    Viewer& mViewer;
    ReaderSelection& mSelection;
};
