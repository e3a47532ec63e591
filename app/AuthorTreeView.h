#pragma once

#include <QTreeWidget>

class AuthorTreeModel;

// The author tree tv1: shows the tree model and passes the user's selection
// back to it.
class AuthorTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    AuthorTreeView(AuthorTreeModel& model, QWidget* parent = nullptr);

signals:
    // The user clicked a node (after the model's selection was updated).
    void nodeClicked(int index);
    void keyUp(int keyCode);    // 46 for Delete
    void mouseDown(int button); // 1 left, 2 right, 4 middle

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void appendNode(int index);
    void showSelection(int index);

    AuthorTreeModel& mModel;
    QList<QTreeWidgetItem*> mItems; // by node index - 1
    bool mSyncing = false;
};
