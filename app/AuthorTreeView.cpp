#include "app/AuthorTreeView.h"

#include "app/AuthorTreeModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

AuthorTreeView::AuthorTreeView(AuthorTreeModel& model, QWidget* parent)
    : QTreeWidget(parent), mModel(model)
{
    setObjectName(QStringLiteral("authorTree"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // no in-place renaming
    connect(&mModel, &AuthorTreeModel::reset, this, &AuthorTreeView::rebuild);
    connect(&mModel, &AuthorTreeModel::nodeAdded, this, &AuthorTreeView::appendNode);
    connect(&mModel, &AuthorTreeModel::selectionChanged, this, &AuthorTreeView::showSelection);
    connect(&mModel, &AuthorTreeModel::focusRequested, this, [this] { setFocus(); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int index = int(mItems.indexOf(item)) + 1;
        if (index < 1)
            return;
        mSyncing = true;
        mModel.select(index);
        mSyncing = false;
        emit nodeClicked(index);
    });
    rebuild();
}

void AuthorTreeView::rebuild()
{
    mSyncing = true;
    clear();
    mItems.clear();
    for (int i = 1; i <= mModel.nodeCount(); ++i)
        appendNode(i);
    mSyncing = false;
    showSelection(mModel.selectedIndex());
}

void AuthorTreeView::appendNode(int index)
{
    const AuthorTreeModel::Node& node = mModel.node(index);
    QTreeWidgetItem* parent = nullptr;
    if (!node.parentKey.isEmpty())
        parent = mItems.value(mModel.indexOfKey(node.parentKey) - 1);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node.text);
    item->setData(0, Qt::UserRole, node.key);
    item->setExpanded(true);
    mItems.append(item);
    if (parent)
        parent->setExpanded(true);
}

void AuthorTreeView::showSelection(int index)
{
    if (QTreeWidgetItem* item = mItems.value(index - 1))
        setCurrentItem(item);
}

void AuthorTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit keyUp(event->key() == Qt::Key_Delete ? 46 : event->key());
}

void AuthorTreeView::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    emit mouseDown(button == Qt::LeftButton     ? 1
                   : button == Qt::RightButton  ? 2
                   : button == Qt::MiddleButton ? 4
                                                : 0);
    QTreeWidget::mousePressEvent(event);
}
