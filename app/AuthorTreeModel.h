#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QString>

class Library;
struct ThreadRecord;

// The author tree: the root "Velmora Downloader" and, under it, a node per
// thread starter of the open library, one column. Every node has a key:
// "M_TOP" for the root, "C<n>" for a starter, n being its position when the
// tree was filled; the category commands take their number from it.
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

    explicit AuthorTreeModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the root and under it the library's starters in the order the
    // library gives them; from then on the starter of every thread the
    // library stores is added at the end when the tree lacks it. A starter
    // whose threads are all deleted keeps its node. Without a library (or
    // when its starters cannot be read) the root stands alone.
    void showLibrary(Library* library);

    // The root; invalid while the tree is empty, before its first fill.
    QModelIndex rootIndex() const;
    int starterCount() const { return int(mStarters.size()); }
    // The starter at row under the root; invalid when there is none.
    QModelIndex starterIndex(int row) const;
    // The node of the starter of that name, names compared as the library
    // compares them; invalid when the tree has none.
    QModelIndex starterIndex(const QString& name) const;
    bool isStarter(const QModelIndex& index) const;
    QString text(const QModelIndex& index) const;
    QString key(const QModelIndex& index) const;
    // The root's text, and for a starter the separator and its text after it.
    QString fullPath(const QModelIndex& index) const;

    // Adds a starter after the others and returns its index. Its key is the
    // one given when no node has it yet, else "C<row>" or, when another node
    // has that, the next free number.
    QModelIndex appendStarter(const QString& name, const QString& key = QString());
    void setStarterText(int row, const QString& text);
    void removeStarter(int row);

private:
    struct Node
    {
        QString key;
        QString text;
    };

    void threadAdded(const ThreadRecord& thread);
    bool keyTaken(const QString& key) const;

    bool mHasRoot = false;
    QList<Node> mStarters;
    QMetaObject::Connection mFollowing;
};
