/*
 * Stacks a title bar, a category toolbar and the tree it is handed in one column without gaps.
 */
#include "app/AuthorTreePane.h"

#include "app/TitleBar.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

AuthorTreePane::AuthorTreePane(QWidget* tree, const QList<QAction*>& categoryActions,
                               QWidget* parent)
    : QWidget(parent), mTitleBar(new TitleBar(this)), mCategoryBar(new QToolBar(this)), mTree(tree)
{
    setObjectName(QStringLiteral("authorTreePane"));
    mTitleBar->setObjectName(QStringLiteral("authorTitleBar"));
    mTitleBar->addTitle(tr("作者列表"))->setObjectName(QStringLiteral("authorTitle"));
    mTitleBar->addStretch();

    mCategoryBar->setObjectName(QStringLiteral("categoryToolBar"));
    mCategoryBar->setIconSize(QSize(16, 16));
    mCategoryBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar shows the actions but does not own them; they stay with whoever made them.
    mCategoryBar->addActions(categoryActions);
    mCategoryBar->addSeparator();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mTitleBar);
    column->addWidget(mCategoryBar);
    // Stretch 1 gives the tree the height the two bars leave, and adding it to the layout makes
    // the pane its parent.
    column->addWidget(mTree, 1);
}

void AuthorTreePane::setPaneVisible(bool visible)
{
    setVisible(visible);
}
