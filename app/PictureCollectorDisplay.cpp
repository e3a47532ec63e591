/*
 * Keeps one PictureCollector in step with the open library and the user's choice to keep pictures.
 * The session's opened signal and a changed setKeeping both lead to follow, which drops the old
 * collector and builds a new one when pictures are kept and a library is open. The collector's
 * signals then drive a status-bar label that is hidden while nothing is pending.
 */
#include "app/PictureCollectorDisplay.h"

#include "app/LibrarySession.h"
#include "download/PictureCollector.h"

#include <QLabel>
#include <QStatusBar>

PictureCollectorDisplay::PictureCollectorDisplay(LibrarySession& session,
                                                 const ThreadDownload::Options& options,
                                                 QStatusBar& status, QObject* parent)
    : QObject(parent), mSession(session), mOptions(options), mLabel(new QLabel(&status))
{
    mLabel->setObjectName(QStringLiteral("picturesStatus"));
    mLabel->setVisible(false);
    status.addPermanentWidget(mLabel);
    connect(&mSession, &LibrarySession::opened, this, &PictureCollectorDisplay::follow);
}

PictureCollectorDisplay::~PictureCollectorDisplay() = default;

void PictureCollectorDisplay::setKeeping(bool keep)
{
    if (keep == mKeep)
        return;
    // follow reads mKeep, so the new value must be in place first.
    mKeep = keep;
    follow();
}

void PictureCollectorDisplay::endRun()
{
    if (mCollector)
        mCollector->endRun();
}

void PictureCollectorDisplay::follow()
{
    // The pictures on their way belong to the library they were found in.
    mCollector.reset();
    showPending(0);
    if (!mKeep || !mSession.library())
        return;
    mCollector = std::make_unique<PictureCollector>(*mSession.library(), mOptions);
    // A budget is handed over here alone, so one shared later counts from the next collector on.
    if (mBudget)
        mCollector->shareBudget(*mBudget);
    connect(mCollector.get(), &PictureCollector::pendingChanged, this,
            &PictureCollectorDisplay::showPending);
    connect(mCollector.get(), &PictureCollector::pictureStored, this,
            &PictureCollectorDisplay::pictureStored);
    // Pictures that cannot be written (a full disk) are said until the next
    // pictures are on their way.
    connect(mCollector.get(), &PictureCollector::writeFailed, this, [this](const QString& reason) {
        mLabel->setText(reason);
        mLabel->setVisible(true);
    });
    // Started last, with budget and connections in place, so that no early signal is lost.
    mCollector->followLibrary();
}

void PictureCollectorDisplay::showPending(int pending)
{
    mLabel->setText(pendingText().arg(pending));
    mLabel->setVisible(pending > 0);
}
