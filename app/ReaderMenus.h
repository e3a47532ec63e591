#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

class AuthorTreeModel;
class QAbstractItemView;
class QMenu;
class ReaderSelection;
class WindowActions;

// The right-click menus of the author tree and the thread list, made of the
// window's actions. A right click first chooses the row under the pointer,
// as a left click would; the list's menu also files the chosen thread under
// a category ("移到类别").
class ReaderMenus : public QObject
{
    Q_OBJECT
public:
    ReaderMenus(WindowActions& actions, ReaderSelection& selection, QAbstractItemView& tree,
                QAbstractItemView& list, QObject* parent = nullptr);

    // The menus at a point of their view (in its viewport's coordinates).
    // They pop up and return at once; the menu shown last stays reachable
    // for its actions.
    void showTreeMenu(const QPoint& at);
    void showListMenu(const QPoint& at);
    QMenu* shownMenu() const { return mShown; }

signals:
    // "移到类别" chose a category for the thread (0: out of any).
    void fileRequested(const QList<qint32>& threadIds, qint32 categoryId);

private:
    void choose(QAbstractItemView& view, const QPoint& at);
    void popUp(QMenu* menu, QAbstractItemView& view, const QPoint& at);

    WindowActions& mActions;
    ReaderSelection& mSelection;
    QAbstractItemView& mTree;
    QAbstractItemView& mList;
    QMenu* mShown = nullptr;
};
