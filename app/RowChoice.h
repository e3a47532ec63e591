#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

class QAbstractItemView;

// How a row of the reader's views is chosen: a click chooses its row at
// once; a move of the current row by the keyboard chooses once the keys have
// rested a moment, so that holding an arrow key does not show every row on
// the way. A click drops a keyboard move still waiting.
class RowChoice : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRestMs = 200;

    // Follows the view's clicks; its key handling reports moves by moved().
    explicit RowChoice(QAbstractItemView& view);

    // The keyboard made index the current row.
    void moved(const QModelIndex& index);
    // Enter, Return or Space on the current row: chosen at once, dropping a
    // move still waiting.
    void chooseNow(const QModelIndex& index);
    // A keyboard move is waiting for the keys to rest.
    bool waiting() const { return mRest.isActive(); }

signals:
    void chosen(const QModelIndex& index);

private:
    void clicked(const QModelIndex& index);
    void rested();

    QTimer mRest;
    QPersistentModelIndex mMoved;
};
