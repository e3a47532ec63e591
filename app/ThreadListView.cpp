#include "app/ThreadListView.h"

#include "app/ThreadListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

int keyCodeOf(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Delete ? 46 : event->key();
}

int buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

ThreadListView::ThreadListView(ThreadListModel& model, QWidget* parent)
    : QTreeWidget(parent), mModel(model)
{
    setObjectName(QStringLiteral("threadList"));
    setColumnCount(int(ThreadListModel::kColumns.size()));
    setHeaderLabels(ThreadListModel::kColumns);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // the model keeps the order
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);

    connect(&mModel, &ThreadListModel::reset, this, &ThreadListView::rebuild);
    connect(&mModel, &ThreadListModel::selectionChanged, this, &ThreadListView::showSelection);
    connect(&mModel, &ThreadListModel::focusRequested, this, [this] { setFocus(); });
    connect(&mModel, &ThreadListModel::autoSizeRequested, this, &ThreadListView::autoSize);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit columnClicked(section + 1); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int index = indexOfTopLevelItem(item) + 1;
        if (index < 1)
            return;
        mModel.select(index);
        emit itemClicked(index);
    });
    rebuild();
}

void ThreadListView::rebuild()
{
    const QSignalBlocker quiet(this);
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(mModel.count());
    for (int i = 1; i <= mModel.count(); ++i) {
        const ThreadListModel::Item& entry = mModel.item(i);
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < ThreadListModel::kColumns.size(); ++c)
            item->setText(c, entry.column(c));
        item->setData(0, Qt::UserRole, entry.key);
        items.append(item);
    }
    addTopLevelItems(items);
    showSelection(mModel.selectedIndex());
}

void ThreadListView::showSelection(int index)
{
    const QSignalBlocker quiet(this);
    if (QTreeWidgetItem* item = topLevelItem(index - 1))
        setCurrentItem(item);
    else
        clearSelection();
}

void ThreadListView::autoSize()
{
    // Each column as wide as the wider of its contents and its header.
    for (int c = 0; c < columnCount(); ++c) {
        resizeColumnToContents(c);
        const int headerWidth = header()->sectionSizeHint(c);
        if (columnWidth(c) < headerWidth)
            setColumnWidth(c, headerWidth);
    }
}

void ThreadListView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit keyUp(keyCodeOf(event));
}

void ThreadListView::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(buttonOf(event->button()));
    QTreeWidget::mousePressEvent(event);
}

void ThreadListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
