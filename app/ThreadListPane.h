#pragma once

#include <QWidget>

class QLabel;
class TitleBar;

// The thread list under its title bar "帖子列表". The fold arrow at the bar's
// right end folds the list away, leaving the bar, retitled "文章浏览", over
// the viewer; a second click brings the list back.
class ThreadListPane : public QWidget
{
    Q_OBJECT
public:
    explicit ThreadListPane(QWidget* list, QWidget* parent = nullptr);

    QWidget* list() const { return mList; }
    QLabel* foldArrow() const { return mFoldArrow; }
    QLabel* title() const { return mTitle; }
    bool folded() const { return mFolded; }
    void setFolded(bool folded);

signals:
    void foldedChanged(bool folded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TitleBar* mTitleBar;
    QLabel* mTitle;
    QLabel* mFoldArrow;
    QWidget* mList;
    bool mFolded = false;
};
