#pragma once

#include "store/PostSearch.h"

#include <QDialog>

class LibrarySession;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The search of every stored post: a text box, the posts that hold the text
// (thread, author, the text around it) and a word on how many there are.
// Choosing a post asks the window to show it in its thread.
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kLimit = 500;
    static inline const QString kCaption = QStringLiteral("搜索帖子");
    static inline const QString kTooShort = QStringLiteral("请至少输入两个字再搜索。");

    SearchDialog(LibrarySession& session, QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return mText; }
    QTreeWidget* resultList() const { return mResults; }
    QLabel* summaryLabel() const { return mSummary; }

    // Shows the dialog with its text selected, ready for a new search.
    void showForSearch();
    // Searches for the text in the box.
    void search();

signals:
    void postChosen(qint32 threadId, qint64 postId);

private:
    void choose(QTreeWidgetItem* item);

    LibrarySession& mSession;
    QLineEdit* mText;
    QTreeWidget* mResults;
    QLabel* mSummary;
};
