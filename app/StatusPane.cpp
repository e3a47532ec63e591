#include "app/StatusPane.h"

#include "widgets/PlainToolTip.h"

#include <QLabel>
#include <QProgressBar>

StatusPane::StatusPane(QWidget* parent)
    : QStatusBar(parent), mPanel1(new QLabel(this)), mPanel2(new QLabel(this)),
      mProgress(new QProgressBar(this))
{
    mProgress->setObjectName(QStringLiteral("downloadProgress"));
    mProgress->setTextVisible(false);
    mProgress->setVisible(false);
    mPanel1->setObjectName(QStringLiteral("panel1"));
    mPanel2->setObjectName(QStringLiteral("panel2"));
    // The panels show a page's header text and a post's HTML source: as text,
    // never rendered (a post's markup could name local pictures).
    mPanel1->setTextFormat(Qt::PlainText);
    mPanel2->setTextFormat(Qt::PlainText);
    addWidget(mProgress, 2);
    addWidget(mPanel1, 1);
    addWidget(mPanel2, 1);
}

void StatusPane::setPanelText(int panel, const QString& text)
{
    // A panel shows one line; a block of page HTML is cut, not wrapped.
    QLabel* label = panel == 1 ? mPanel1 : mPanel2;
    label->setText(text.left(500).simplified());
    label->setToolTip(plainToolTip(text));
    label->setProperty("fullText", text);
}

QString StatusPane::panelText(int panel) const
{
    return (panel == 1 ? mPanel1 : mPanel2)->property("fullText").toString();
}

void StatusPane::setProgressVisible(bool visible)
{
    mProgress->setVisible(visible);
}

bool StatusPane::progressVisible() const
{
    return !mProgress->isHidden();
}

void StatusPane::setProgressMaximum(int maximum)
{
    mProgress->setMaximum(maximum);
}

void StatusPane::setProgressValue(int value)
{
    mProgress->setValue(value);
}
