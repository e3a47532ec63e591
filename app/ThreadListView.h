#pragma once

#include <QTreeWidget>

class ThreadListModel;

// The thread list LstV: a report-style list with the columns "ID",
// "帖子标题", "作者", "帖子链接" that mirrors the list model and passes the
// user's clicks, keys and mouse buttons on.
class ThreadListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ThreadListView(ThreadListModel& model, QWidget* parent = nullptr);

signals:
    void itemClicked(int index);    // after the model's selection was updated
    void columnClicked(int column); // 1-based column index
    void doubleClicked();
    void keyUp(int keyCode);    // 46 for Delete
    void mouseDown(int button); // 1 left, 2 right, 4 middle

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void showSelection(int index);
    void autoSize();

    ThreadListModel& mModel;
};
