#include "app/StatusPane.h"

#include "widgets/ElidedLabel.h"
#include "widgets/PlainToolTip.h"

#include <QLabel>
#include <QProgressBar>

StatusPane::StatusPane(QWidget* parent)
    : QStatusBar(parent), mPanel1(new ElidedLabel(this)), mPanel2(new ElidedLabel(this)),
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
    // A panel shows one line, as much of it as fits (the window never grows
    // for it); a block of page HTML is cut, not wrapped. The tip holds it
    // whole.
    QLabel* label = panel == 1 ? mPanel1 : mPanel2;
    label->setText(text.left(500).simplified());
    label->setToolTip(plainToolTip(text));
    label->setProperty("fullText", text);
}

QLabel* StatusPane::panel(int panel) const
{
    return panel == 1 ? static_cast<QLabel*>(mPanel1) : mPanel2;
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
