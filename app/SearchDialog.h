#pragma once

#include "store/PostSearch.h"

#include <QDialog>

class LibrarySession;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The search of every stored post: a text box, where to search (every
// thread, or the thread chosen in the window) and whose posts (every
// author's, or one's), the posts that hold the text (thread, author, the
// text around it) and a word on how many there are. Choosing a post asks
// the window to show it in its thread. It is a window of its own, which the
// viewer may cover; Escape in a box that holds text empties it, else closes
// the window.
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kLimit = 500;
    static QString caption() { return tr("搜索帖子"); }
    static QString tooShort() { return tr("请至少输入两个字再搜索。"); }

    SearchDialog(LibrarySession& session, QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return mText; }
    QComboBox* threadFilter() const { return mThread; }
    QLineEdit* authorEdit() const { return mAuthor; }

    // The thread chosen in the window, offered as the place to search; none
    // when threadId is 0.
    void setChosenThread(qint32 threadId, const QString& title);
    QTreeWidget* resultList() const { return mResults; }
    QLabel* summaryLabel() const { return mSummary; }

    // Shows the dialog with its text selected, ready for a new search.
    void showForSearch();
    // Searches for the text in the box.
    void search();

signals:
    void postChosen(qint32 threadId, qint64 postId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(QTreeWidgetItem* item);

    LibrarySession& mSession;
    QLineEdit* mText;
    QComboBox* mThread;
    QLineEdit* mAuthor;
    QTreeWidget* mResults;
    QLabel* mSummary;
};
