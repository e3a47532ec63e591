#include "app/frmmain.h"

#include "app/AddressPane.h"
#include "app/AuthorTreePane.h"
#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "app/Startup.h"
#include "app/StatusPane.h"
#include "download/DownloadRun.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>

frmmain::frmmain(Settings& settings, InstanceLock& lock, QWidget* parent)
    : QMainWindow(parent), mSettings(settings), mLock(lock), mPrompts(this),
      mStatus(new StatusPane(this))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setStatusBar(mStatus);
    mShell = std::make_unique<Shell>(mPrompts, *mStatus, mViewer);
    mTree = new AuthorTreePane(mShell->tree(), this);
    setCentralWidget(mTree);
    // The address row and the hidden page loader behind it.
    mAddress = new AddressPane(this);
    addToolBar(QStringLiteral("address"))->addWidget(mAddress);
    mDownload = new DownloadRun(*mShell, *mAddress, this);
    mAddress->setRun(mDownload);
    // Every key typed anywhere in the window is seen here first.
    qApp->installEventFilter(this);
}

frmmain::~frmmain()
{
    qApp->removeEventFilter(this);
}

bool frmmain::Load()
{
    Startup startup(*mShell, mSettings, mLock, HelpPage::programFolder());
    if (!startup.openLibrary())
        return false;
    startup.fillTree();
    return true;
}

void frmmain::Exit()
{
    if (mShell->mDbOpen)
        mShell->store().CloseLibrary();
    mShell->mDbOpen = false;
    close();
    qApp->quit();
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && key->key() == Qt::Key_Escape) {
            Exit();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
