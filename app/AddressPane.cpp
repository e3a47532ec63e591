#include "app/AddressPane.h"

#include "app/DownloadDisplay.h"
#include "app/LibrarySession.h"
#include "app/Pictures.h"
#include "app/Prompts.h"
#include "app/UiFonts.h"
#include "app/WindowTexts.h"
#include "widgets/FlatButton.h"

#include <QKeyEvent>
#include <QLineEdit>

AddressPane::AddressPane(Prompts& prompts, LibrarySession& session, DownloadDisplay& downloads,
                         QWidget* container)
    : QObject(container), mPrompts(prompts), mSession(session), mDownloads(downloads),
      mBox(new QLineEdit(kHintText, container)), mButton(new FlatButton(container)),
      mOwnsControls(container == nullptr)
{
    mBox->setObjectName(QStringLiteral("txtFind"));
    mBox->setFont(UiFonts::arial());
    mButton->setObjectName(QStringLiteral("cmdFind"));
    mButton->setCaption(QStringLiteral("下载更新"));
    mButton->setCaptionAlignment(0);
    mButton->setFont(UiFonts::song(9));
    mButton->setPicture(Pictures::downloadPicture());
    mBox->installEventFilter(this);
    connect(mButton, &FlatButton::Click, this, &AddressPane::start);
    // The box shows the address of the page being fetched.
    connect(&mDownloads, &DownloadDisplay::opening, this, &AddressPane::setText);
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

void AddressPane::start()
{
    // Even a refused press takes a download under way back to its first
    // page, as it always has.
    if (ThreadDownload* run = mDownloads.current())
        run->rewind();
    mBox->setFocus();
    const QString address = text();
    if (const QString refusal = ThreadDownload::addressProblem(address); !refusal.isEmpty()) {
        mPrompts.message(refusal, WindowTexts::kSystemTitle, Prompts::Icon::Information);
        return;
    }
    if (!mSession.require())
        return;
    mDownloads.start(address);
}

bool AddressPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mBox) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                start();
                return true; // no line break
            }
        } else if (event->type() == QEvent::MouseButtonRelease && mTag == kHintTag) {
            // The first click clears the hint, or an address a list
            // selection put there before it.
            mBox->clear();
            mTag.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}
