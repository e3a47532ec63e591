#include "app/AddressPane.h"

#include "app/Pictures.h"
#include "app/UiFonts.h"
#include "download/DownloadRun.h"
#include "widgets/dFlatButton.h"

#include <QKeyEvent>
#include <QLineEdit>

AddressPane::AddressPane(QWidget* container)
    : QObject(container), mBox(new QLineEdit(kHintText, container)),
      mButton(new dFlatButton(container)), mOwnsControls(container == nullptr)
{
    mBox->setObjectName(QStringLiteral("txtFind"));
    mBox->setFont(UiFonts::arial());
    mButton->setObjectName(QStringLiteral("cmdFind"));
    mButton->setCaption(QStringLiteral("下载更新"));
    mButton->setCaptionAlignment(0);
    mButton->setFont(UiFonts::song(9));
    mButton->setPicture(Pictures::downloadPicture());
    mBox->installEventFilter(this);
    connect(mButton, &dFlatButton::Click, this, [this] {
        if (mRun)
            mRun->Start();
    });
}

AddressPane::~AddressPane()
{
    if (mOwnsControls) {
        delete mBox;
        delete mButton;
    }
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
    return QObject::eventFilter(watched, event);
}
