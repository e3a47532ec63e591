#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The author tree's content and selection, kept apart from the widget that
// shows it. Nodes are addressed by 1-based index in insertion order, as the
// program has always numbered them; the root comes first.
class AuthorTreeModel : public QObject
{
    Q_OBJECT
public:
    struct Node
    {
        QString parentKey; // empty for a root
        QString key;
        QString text;
        int image = 0;
        int selectedImage = 0;
    };

    static inline const QString kPathSeparator = QStringLiteral("\\");
    // The window's tree: its root, then a node per starter; images as
    // numbered in the window's image list.
    static inline const QString kRootKey = QStringLiteral("M_TOP");
    static inline const QString kRootText = QStringLiteral("Velmora Downloader");
    static constexpr int kRootImage = 6;
    static constexpr int kStarterImage = 2;

    using QObject::QObject;

    void clear();
    // Adds a node under the node keyed parentKey (a root when empty) and
    // returns its index.
    int addNode(const QString& parentKey, const QString& key, const QString& text, int image,
                int selectedImage);
    int nodeCount() const { return int(mNodes.size()); }
    const Node& node(int index) const; // Fault SubscriptOutOfRange when absent
    int indexOfKey(const QString& key) const; // 0 when absent
    void setText(int index, const QString& text);
    void remove(int index); // removes the node and its children
    // Root text, the separator and the node's text for a child.
    QString fullPath(int index) const;
    QList<int> children(int index) const;

    // Shows the root and, under it, the starters in the order given, keyed
    // "C0", "C1" … by their position.
    void showStarters(const QStringList& starters);
    // The node of the starter of that name; 0 when the tree has none.
    int starterNode(const QString& starter) const;

    int selectedIndex() const { return mSelected; }
    void select(int index);
    // Asks the view to take the keyboard focus.
    void requestFocus() { emit focusRequested(); }

signals:
    void reset();
    // A node was added at the end, at this index.
    void nodeAdded(int index);
    void selectionChanged(int index);
    void focusRequested();

private:
    void indexKeys();

    QList<Node> mNodes;
    QHash<QString, int> mIndexOfKey; // a node's index by its key
    int mSelected = 0;
};
