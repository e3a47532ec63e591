/*
 * Stacks a title bar over a list widget handed in by the caller, and hides or shows that list. The
 * arrow is a label, so its mouse and key presses are caught by an event filter on the pane. Both
 * lead to setFolded(), which changes the state, texts, picture and height together and then emits
 * foldedChanged.
 */
#include "app/ThreadListPane.h"

#include "app/Pictures.h"
#include "app/TitleBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ThreadListPane::ThreadListPane(QWidget* list, QWidget* parent)
    : QWidget(parent), mTitleBar(new TitleBar(this)), mList(list)
{
    setObjectName(QStringLiteral("threadListPane"));
    mTitleBar->setObjectName(QStringLiteral("threadListTitleBar"));
    mTitleBar->addPicture(Pictures::infoIcon());
    mTitle = mTitleBar->addTitle(tr("帖子列表"));
    mTitle->setObjectName(QStringLiteral("threadListTitle"));
    mTitleBar->addStretch();
    mFoldArrow = mTitleBar->addPicture(Pictures::foldArrow(0));
    mFoldArrow->setObjectName(QStringLiteral("foldArrow"));
    mFoldArrow->setToolTip(tr("隐藏帖子列表"));
    mFoldArrow->setCursor(Pictures::handCursor());
    // Tab reaches the arrow, Space or Enter turns it, and a dotted frame
    // shows it has the focus.
    mFoldArrow->setFocusPolicy(Qt::TabFocus);
    // The transparent border is as wide as the focus frame, so the arrow keeps its size when focus
    // comes and goes.
    mFoldArrow->setStyleSheet(QStringLiteral("QLabel { border: 1px solid transparent; }"
                                             "QLabel:focus { border: 1px dotted white; }"));
    mFoldArrow->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mTitleBar);
    // Adding the list to this layout makes the pane its parent.
    column->addWidget(mList, 1);
}

void ThreadListPane::setFolded(bool folded)
{
    // A repeated value emits nothing, so a listener may call back with the state it was given
    // without starting a loop.
    if (folded == mFolded)
        return;
    mFolded = folded;
    mList->setVisible(!folded);
    mTitle->setText(folded ? tr("文章浏览") : tr("帖子列表"));
    mFoldArrow->setPixmap(Pictures::foldArrow(folded ? 1 : 0));
    mFoldArrow->setToolTip(folded ? tr("显示帖子列表") : tr("隐藏帖子列表"));
    // Folded, the pane is its title bar alone and the viewer takes the rest.
    setMaximumHeight(folded ? mTitleBar->sizeHint().expandedTo(mTitleBar->minimumSize()).height()
                            : QWIDGETSIZE_MAX);
    emit foldedChanged(folded);
}

bool ThreadListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mFoldArrow && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setFolded(!mFolded);
        // Returning true ends the event here; other buttons and keys go on to the label.
        return true;
    }
    if (watched == mFoldArrow && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            setFolded(!mFolded);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
