#pragma once

#include <QWidget>

class QAction;
class QToolBar;
class TitleBar;

// The left column: the title "作者列表", the category toolbar and the
// author tree.
class AuthorTreePane : public QWidget
{
    Q_OBJECT
public:
    AuthorTreePane(QWidget* tree, const QList<QAction*>& categoryActions,
                   QWidget* parent = nullptr);

    QWidget* tree() const { return mTree; }
    QToolBar* categoryBar() const { return mCategoryBar; }
    TitleBar* titleBar() const { return mTitleBar; }

    // Shows or hides the whole pane.
    void setPaneVisible(bool visible);

private:
    TitleBar* mTitleBar;
    QToolBar* mCategoryBar;
    QWidget* mTree;
};
