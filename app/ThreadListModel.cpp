#include "app/ThreadListModel.h"

#include "store/Fault.h"

#include <algorithm>

void ThreadListModel::clear()
{
    mItems.clear();
    mSelected = 0;
    emit reset();
}

int ThreadListModel::addItem(const QString& key, const QString& text, int icon, int smallIcon,
                             const QStringList& subItems)
{
    mItems.append(Item{key, text, icon, smallIcon, subItems});
    if (mSorted) {
        sortItems();
        emit reset();
    }
    for (qsizetype i = 0; i < mItems.size(); ++i) {
        if (mItems.at(i).key == key)
            return int(i + 1);
    }
    return int(mItems.size());
}

const ThreadListModel::Item& ThreadListModel::item(int index) const
{
    if (index < 1 || index > mItems.size())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Index out of bounds"));
    return mItems.at(index - 1);
}

void ThreadListModel::remove(int index)
{
    item(index);
    mItems.removeAt(index - 1);
    if (mSelected == index)
        mSelected = 0;
    else if (mSelected > index)
        --mSelected;
    emit reset();
}

void ThreadListModel::setSorted(bool on)
{
    mSorted = on;
    if (on) {
        const QString selectedKey = mSelected ? mItems.at(mSelected - 1).key : QString();
        sortItems();
        if (!selectedKey.isEmpty()) {
            for (qsizetype i = 0; i < mItems.size(); ++i) {
                if (mItems.at(i).key == selectedKey)
                    mSelected = int(i + 1);
            }
        }
        emit reset();
    }
}

void ThreadListModel::sortItems()
{
    const int column = mSortKey;
    const bool descending = mDescending;
    std::stable_sort(mItems.begin(), mItems.end(), [=](const Item& a, const Item& b) {
        const int c = QString::compare(a.column(column), b.column(column), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

void ThreadListModel::select(int index)
{
    item(index);
    mSelected = index;
    emit selectionChanged(index);
}

const ThreadListModel::Item& ThreadListModel::selectedItem() const
{
    if (mSelected == 0)
        throw Fault(FaultCode::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return mItems.at(mSelected - 1);
}

void ThreadListModel::showThreads(const QList<ThreadRecord>& threads)
{
    clear();
    setSorted(false);
    for (const ThreadRecord& thread : threads) {
        const QString id = QString::number(thread.id);
        addItem(QStringLiteral("k,") + id, id, kThreadIcon, kThreadIcon,
                {thread.title, thread.starter, thread.address});
    }
    refresh();
    setSorted(true);
}
