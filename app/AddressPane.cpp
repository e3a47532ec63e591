#include "app/AddressPane.h"

#include "download/DownloadRun.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

AddressPane::AddressPane(QWidget* parent)
    : QWidget(parent), mBox(new QLineEdit(kHintText, this)),
      mButton(new QPushButton(QStringLiteral("下载更新"), this))
{
    mBox->setObjectName(QStringLiteral("txtFind"));
    mButton->setObjectName(QStringLiteral("cmdFind"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mBox, 1);
    layout->addWidget(mButton);
    mBox->installEventFilter(this);
    connect(mButton, &QPushButton::clicked, this, [this] {
        if (mRun)
            mRun->Start();
    });
}

QString AddressPane::text() const
{
    return mBox->text();
}

void AddressPane::setText(const QString& text)
{
    mBox->setText(text);
}

void AddressPane::setFocus()
{
    mBox->setFocus();
}

bool AddressPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mBox && mRun) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                int keyAscii = 13;
                mRun->txtFind_KeyPress(keyAscii);
                if (keyAscii == 0)
                    return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            mRun->txtFind_Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}
