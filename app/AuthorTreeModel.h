#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "store/Library.h"

#include <QPair>

// The author tree: the root "Velmora Downloader" and, under it, a node per
// thread starter of the open library, in the order of the desktop's
// language (by pinyin in Chinese); after the root, the library's categories
// as folders within folders, each in the same order. One column. Every node
// has a key: "M_TOP" for the root, "C<n>" for a starter, n being its
// position when the tree was filled, "K<id>" for a category.
class AuthorTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // QString: "M_TOP", "C0" …
        ImageRole,                  // int: the node's number in the window's image list
    };

    static inline const QString kPathSeparator = QStringLiteral("\\");
    static inline const QString kRootKey = QStringLiteral("M_TOP");
    static inline const QString kRootText = QStringLiteral("Velmora Downloader");
    static constexpr int kRootImage = 6;
    static constexpr int kStarterImage = 2;
    static constexpr int kCategoryImage = 1;

    explicit AuthorTreeModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Threads dragged from the list may be dropped on a category.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Shows the root and under it the library's starters in the order the
    // library gives them; from then on the starter of every thread the
    // library stores is added at the end when the tree lacks it. A starter
    // whose threads are all deleted keeps its node. Without a library (or
    // when its starters cannot be read) the root stands alone. starters,
    // when given, are the library's read already, in order (see
    // StarterRead).
    void showLibrary(Library* library, std::optional<QStringList> starters = std::nullopt);
    // Puts starters in the order the tree shows them in; on any thread.
    static void order(QStringList& starters);

    // The root; invalid while the tree is empty, before its first fill.
    QModelIndex rootIndex() const;
    int starterCount() const { return int(mStarters.size()); }
    // The starter at row under the root; invalid when there is none.
    QModelIndex starterIndex(int row) const;
    // The node of the starter of that name, names compared as the library
    // compares them; invalid when the tree has none.
    QModelIndex starterIndex(const QString& name) const;
    bool isStarter(const QModelIndex& index) const;
    bool isCategory(const QModelIndex& index) const;
    // The category's id; 0 for any other node.
    qint32 categoryId(const QModelIndex& index) const;
    // The node of the category; invalid when the tree has none.
    QModelIndex categoryIndex(qint32 id) const;
    // Every category as its path ("小说\\武侠"), with its id, in the tree's
    // order: for the menus that file a thread.
    QList<QPair<qint32, QString>> categoryPaths() const;
    QString text(const QModelIndex& index) const;
    QString key(const QModelIndex& index) const;
    // The root's text, and for a starter the separator and its text after
    // it; a category's path from the top category down.
    QString fullPath(const QModelIndex& index) const;

    // Adds a starter after the others and returns its index. Its key is the
    // one given when no node has it yet, else "C<row>" or, when another node
    // has that, the next free number.
    QModelIndex appendStarter(const QString& name, const QString& key = QString());
    void setStarterText(int row, const QString& text);
    void removeStarter(int row);

signals:
    // Threads were dropped on the category.
    void threadsDropped(const QList<qint32>& threadIds, qint32 categoryId);

private:
    struct Node
    {
        QString key;
        QString text;
    };
    struct Category
    {
        qint32 id = 0;
        QString name;
        int parent = -1;       // the slot of the category it stands in; -1 at the top
        int row = 0;           // among its parent's children (at the top: after the root)
        QList<int> children;   // slots, in order
    };

    void setCategories(const QList<CategoryRecord>& categories);
    // The slot of the category node; -1 for any other node.
    int slotOf(const QModelIndex& index) const;
    QModelIndex indexOfSlot(int slot) const;

    void threadAdded(const ThreadRecord& thread);
    bool keyTaken(const QString& key) const;

    bool mHasRoot = false;
    QList<Node> mStarters;
    QList<Category> mCategories;
    QList<int> mTopCategories; // slots
    QMetaObject::Connection mFollowing;
};
