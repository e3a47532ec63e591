#include "app/AddressBar.h"

#include "app/DownloadDisplay.h"
#include "app/LibrarySession.h"
#include "app/Pictures.h"
#include "app/Prompts.h"
#include "app/UiFonts.h"
#include "app/WindowTexts.h"
#include "widgets/EnterPresses.h"
#include "widgets/FlatPushButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

AddressBar::AddressBar(Prompts& prompts, LibrarySession& session, DownloadDisplay& downloads,
                       QAction* deleteThread, QWidget* parent)
    : QWidget(parent), mPrompts(prompts), mSession(session), mDownloads(downloads)
{
    setObjectName(QStringLiteral("addressBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 2, 2);
    row->setSpacing(2);
    // The controls are made in the order of the row, which is the order Tab
    // takes.
    if (deleteThread) {
        mDelete = new QToolButton(this);
        mDelete->setObjectName(QStringLiteral("deleteThreadButton"));
        mDelete->setDefaultAction(deleteThread);
        mDelete->setAutoRaise(true);
        mDelete->setIconSize(QSize(16, 16));
        // Its picture is all a reader sees of it; a screen reader says what it does.
        mDelete->setAccessibleName(tr("删除帖子"));
        pressWithEnter(*mDelete);
        row->addWidget(mDelete);
    }
    mBox = new QLineEdit(hintText(), this);
    mBox->setObjectName(QStringLiteral("addressEdit"));
    mBox->setFont(UiFonts::arial());
    mBox->setMinimumWidth(120);
    row->addWidget(mBox, 1);

    mButton = new FlatPushButton(tr("下载更新"), this);
    mButton->setObjectName(QStringLiteral("downloadButton"));
    mButton->alignCaptionLeft();
    mButton->setFont(UiFonts::song(9));
    mButton->setPicture(Pictures::downloadPicture());
    mButton->setCursor(Pictures::handCursor());
    // As wide and high as the designed button, or as its caption needs.
    const QSize needed = mButton->sizeHint();
    mButton->setFixedSize(qMax(73, needed.width()), qMax(24, needed.height()));
    row->addWidget(mButton);

    // A plain address of a thread the forum no longer serves, read from
    // the Web Archive.
    mArchive = new QToolButton(this);
    mArchive->setObjectName(QStringLiteral("archiveButton"));
    mArchive->setText(tr("从网页存档下载"));
    mArchive->setToolTip(tr("从网页存档（Web Archive）下载框中网址的帖子"));
    mArchive->setAutoRaise(true);
    pressWithEnter(*mArchive);
    row->addWidget(mArchive);
    connect(mArchive, &QToolButton::clicked, this, [this] { start(true); });

    mBox->installEventFilter(this);
    connect(mButton, &QPushButton::clicked, this, &AddressBar::start);
    // The box shows the address of the page being fetched.
    connect(&mDownloads, &DownloadDisplay::opening, this, &AddressBar::setText);
}

QString AddressBar::text() const
{
    return mBox->text();
}

void AddressBar::setText(const QString& text)
{
    mBox->setText(text);
}

void AddressBar::start(bool fromArchive)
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
    mDownloads.start(address, fromArchive);
}

bool AddressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mBox) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                start();
                return true; // no line break
            }
        } else if (event->type() == QEvent::MouseButtonRelease && mClearsOnClick) {
            // The first click clears the hint, or an address a list
            // selection put there before it.
            mBox->clear();
            mClearsOnClick = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
