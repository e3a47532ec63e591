#include "app/frmmain.h"

#include "app/AuthorTreePane.h"
#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "app/Startup.h"
#include "app/StatusPane.h"

#include <QApplication>
#include <QKeyEvent>

frmmain::frmmain(Settings& settings, InstanceLock& lock, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), mSettings(settings), mLock(lock), mQtPrompts(this),
      mPrompts(prompts ? *prompts : mQtPrompts),
      mStatus(new StatusPane(this))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setStatusBar(mStatus);
    mShell = std::make_unique<Shell>(mPrompts, *mStatus, mViewer);
    mTree = new AuthorTreePane(mShell->tree(), this);
    setCentralWidget(mTree);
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
