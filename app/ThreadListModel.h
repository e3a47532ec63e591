#pragma once

#include "store/Library.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <optional>

// The thread list: the threads of one starter or of one category, a row
// each, with the columns "ID", "帖子标题", "作者", the posts the library
// keeps and how many of them are unread, and "帖子链接". Rows can be
// dragged onto a category. Threads of one title show their
// boards beside it, so that they are told apart. The rows stand in the order of the
// last sort (the "ID" texts ascending until the first), and follow the
// library: a thread it stores for the starter shown joins the list at its
// place in that order, a thread it deletes leaves it.
class QMimeData;

class ThreadListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { IdColumn, TitleColumn, StarterColumn, PostsColumn, UnreadColumn, AddressColumn };
    enum Role {
        ThreadIdRole = Qt::UserRole + 1, // qint32, on every column
    };
    static inline const QStringList kColumns = {
        QStringLiteral("ID"),   QStringLiteral("帖子标题"), QStringLiteral("作者"),
        QStringLiteral("帖数"), QStringLiteral("未读"),     QStringLiteral("帖子链接")};

    explicit ThreadListModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    // Orders the rows by the texts of the column, compared without case; rows
    // of equal texts keep their order. The order holds for the threads shown
    // later too.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows the starter's threads of the library (none without a library)
    // and follows the library's threads from then on.
    void showStarter(Library* library, const QString& starter);
    // Shows the threads filed under the category and follows the library's
    // threads from then on.
    void showCategory(Library* library, qint32 categoryId);
    // Shows no thread and follows nothing.
    void clear();
    // Reads the posts and unread posts of the rows again (after read marks).
    void refreshCounts();

    // The starter whose threads are shown; none after clear().
    const std::optional<QString>& starter() const { return mStarter; }
    const ThreadRecord& thread(int row) const { return mThreads.at(row); }
    // The row of the thread; -1 when the list does not show it.
    int rowOf(qint32 threadId) const;
    // Takes the thread's row out; nothing when the list does not show it.
    void removeThread(qint32 threadId);

    int sortColumn() const { return mSortColumn; }
    Qt::SortOrder sortOrder() const { return mSortOrder; }

private:
    void threadAdded(const ThreadRecord& thread);
    void threadFiled(qint32 threadId, qint32 categoryId);
    void postsStored(qint32 threadId, int added);
    void show(Library* library, QList<ThreadRecord> threads);
    // Adds the thread where the sort order puts it.
    void insertThread(const ThreadRecord& thread);
    QString columnText(const ThreadRecord& thread, int column) const;
    // The title as the row shows it.
    QString shownTitle(const ThreadRecord& thread) const;
    void countTitle(const ThreadRecord& thread, int change);
    // Whether a stands before b in the sort order.
    bool before(const ThreadRecord& a, const ThreadRecord& b) const;
    void follow(Library* library);

    QList<ThreadRecord> mThreads;
    // How many rows show each title.
    QHash<QString, int> mTitleCounts;
    std::optional<QString> mStarter;
    std::optional<qint32> mCategory;
    Library* mLibrary = nullptr;
    QHash<qint32, PostCounts> mCounts;
    int mSortColumn = IdColumn;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    QList<QMetaObject::Connection> mFollowing;
};
