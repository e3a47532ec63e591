#pragma once

#include "store/Library.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The thread list's content, sort state and selection, kept apart from the
// report-style widget that shows it. Items are addressed by 1-based index in
// the order shown; while sorting is on, that order follows the sort column's
// texts.
class ThreadListModel : public QObject
{
    Q_OBJECT
public:
    static inline const QStringList kColumns = {QStringLiteral("ID"), QStringLiteral("帖子标题"),
                                                QStringLiteral("作者"),
                                                QStringLiteral("帖子链接")};

    struct Item
    {
        QString key;
        QString text;          // column 0
        int icon = 0;
        int smallIcon = 0;
        QStringList subItems;  // columns 1 to 3
        QString column(int c) const { return c == 0 ? text : subItems.value(c - 1); }
    };

    // The image of a thread's item, as numbered in the window's image list.
    static constexpr int kThreadIcon = 9;

    using QObject::QObject;

    // Shows the threads, keyed "k,<id>", in the order of the sort column.
    void showThreads(const QList<ThreadRecord>& threads);

    void clear();
    int addItem(const QString& key, const QString& text, int icon, int smallIcon,
                const QStringList& subItems);
    int count() const { return int(mItems.size()); }
    const Item& item(int index) const; // Fault SubscriptOutOfRange when absent
    void remove(int index);

    // Sorting: key 0 is the item text, 1 to 3 the further columns.
    void setSorted(bool on);
    bool sorted() const { return mSorted; }
    void setSortKey(int column) { mSortKey = column; }
    int sortKey() const { return mSortKey; }
    void setSortDescending(bool descending) { mDescending = descending; }
    bool sortDescending() const { return mDescending; }

    int selectedIndex() const { return mSelected; }
    void select(int index);
    // The selected item; Fault ObjectNotSet when none is selected.
    const Item& selectedItem() const;

    // Requests for the view.
    void refresh() { emit reset(); }
    void requestFocus() { emit focusRequested(); }
    void requestAutoSize() { emit autoSizeRequested(); }

signals:
    void reset();
    void selectionChanged(int index);
    void focusRequested();
    void autoSizeRequested();

private:
    void sortItems();

    QList<Item> mItems;
    bool mSorted = false;
    int mSortKey = 0;
    bool mDescending = false;
    int mSelected = 0;
};
