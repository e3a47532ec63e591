#pragma once

#include "app/ReaderActions.h"
#include "store/PostView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PostPageWriter;
class Shell;

// The reader's behaviour behind the author tree, the thread list, the viewer's
// filters and its command links, without any widget: the window's panes pass
// their events in and mirror what it changes (the shell's tree, list and
// enabled states, and this object's label text, options and author box).
class ReaderController : public QObject, public ReaderActions
{
    Q_OBJECT
public:
    static constexpr int kDeleteKey = 46;
    static constexpr int kF5Key = 116;
    static constexpr int kLeftButton = 1;

    explicit ReaderController(Shell& shell, QObject* parent = nullptr);

    // Procedures the other commands call.
    void SelectAuthorNode(int index) override;
    void SelectThreadItem(int index) override;
    void AutoSizeColumns() override;
    void TreeClick() override;
    void SaveArticlesPage(qint32 topicId, const QString& author, bool showAll,
                          bool withStarter) override;
    QString BuildArticlesPage(qint32 topicId, const QString& author, bool showAll,
                              bool withStarter) override;

    // Events of the window and its panes.
    void Activate();
    void ListItemClick(int index);
    void ListColumnClick(int column); // 1-based column index
    void ListDblClick();
    void ListKeyUp(int keyCode);
    void TreeKeyUp(int keyCode);
    void TreeMouseDown(int button);
    void ListMouseDown(int button);

    // The viewer's filters: the options Ob(0) "显示全部" and Ob(1) "只看楼主",
    // and the author box Combo1.
    void ObClick(int index);
    void Combo1Click();
    void Combo1KeyDown(int keyCode);
    int selectedOption() const { return mOption; } // -1 before the first choice
    const QStringList& authors() const { return mAuthors; }
    const QString& authorText() const { return mAuthorText; }
    void setAuthorText(const QString& text);

    // Shows a thread as a click on it would (its starter, the thread, the
    // starter's posts; every post with showAll), after the first activation's
    // own choice; tells the user when the library holds no such thread.
    // The ID as the user wrote it.
    void ShowThread(const QString& id, bool showAll);

    // The viewer's navigation filter: true when the address must not load.
    bool BeforeNavigate(const QString& address);

    const QString& codesText() const { return mCodesText; }
    bool sortToggle() const { return mSortToggle; }
    // The page file the views are written to.
    QString pageFilePath();
    void setPageFilePath(const QString& path) { mPageFile = path; }

    // Runs a handler from a widget's event: a failure the handler does not
    // deal with itself is shown instead of ending the program.
    void guarded(const std::function<void()>& handler);

signals:
    void codesTextChanged(const QString& text);
    void optionChanged(int index);
    void authorsChanged(const QStringList& authors);
    void authorTextChanged(const QString& text);
    // The address of the clicked thread, for the address box.
    void threadAddressChosen(const QString& address);
    // A command another part of the window carries out: "MnuDeleteCode",
    // "mnuEditCode" or "mnuDelCat".
    void commandRequested(const QString& name);

private:
    void setCodesText(const QString& text);
    void setOption(int index);
    void setAuthors(const QStringList& authors);
    void fillThreadList(const QString& starter);
    void fillAuthorBox(qint32 topicId);
    // The tree node of a starter; 0 when the tree has none.
    int starterNode(const QString& starter) const;
    // Writes the view's page file and lets the viewer load it.
    void showView(const PostView& view);
    // Pages of the open library, with the user's choice on web pictures.
    PostPageWriter pageWriter() const;
    void itemClickSteps();
    // The selected list item's thread ID and starter; false after telling
    // the user when no item is selected.
    bool selectedThread(qint32* topicId, QString* starter);

    Shell& mShell;
    bool mSortToggle = false;
    bool mActivated = false;
    int mOption = -1;
    QStringList mAuthors;
    QString mAuthorText;
    QString mCodesText = QStringLiteral("#0");
    QString mPageFile;
};
