/*
 * Clicks go straight to chooseNow() and keyboard moves go by way of the timer to rested(); both
 * emit the same chosen signal, for a valid index only.
 */
#include "app/RowChoice.h"

#include <QAbstractItemView>

RowChoice::RowChoice(QAbstractItemView& view) : QObject(&view)
{
    mRest.setSingleShot(true);
    mRest.setInterval(kRestMs);
    connect(&mRest, &QTimer::timeout, this, &RowChoice::rested);
    connect(&view, &QAbstractItemView::clicked, this, &RowChoice::clicked);
}

void RowChoice::moved(const QModelIndex& index)
{
    mMoved = index;
    // Starting a running timer begins its 200 ms anew, so only the last of several quick moves is
    // chosen.
    mRest.start();
}

void RowChoice::clicked(const QModelIndex& index)
{
    chooseNow(index);
}

void RowChoice::chooseNow(const QModelIndex& index)
{
    mRest.stop();
    mMoved = QPersistentModelIndex();
    if (index.isValid())
        emit chosen(index);
}

void RowChoice::rested()
{
    // A row that went meanwhile (the list filled anew) is not chosen.
    const QModelIndex index = mMoved;
    mMoved = QPersistentModelIndex();
    if (index.isValid())
        emit chosen(index);
}
