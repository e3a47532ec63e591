/*
 * Filters the events of the whole application while the object lives and swallows mouse, key,
 * touch and drop input meant for one window. eventFilter sorts by event type and asks inWindow
 * whether the receiver belongs to that window; close events take the default branch and pass.
 */
#include "app/QuitOnlyInput.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcutEvent>

QuitOnlyInput::QuitOnlyInput(QWidget* window, const QKeySequence& quitKeys)
    : mWindow(window), mQuitKeys(quitKeys)
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitOnlyInput::~QuitOnlyInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool QuitOnlyInput::inWindow(QObject* watched) const
{
    // The QPointer turns null when the window is destroyed; nothing is held back then.
    if (!mWindow)
        return false;
    // A dialog is its own window(), even with mWindow as its parent, so its widgets keep their
    // input.
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == mWindow;
    // A shortcut goes to its action, which belongs to the window's widgets.
    if (auto* action = qobject_cast<QAction*>(watched)) {
        for (QObject* owner = action->parent(); owner; owner = owner->parent())
            if (owner == mWindow)
                return true;
    }
    return false;
}

bool QuitOnlyInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        // Qt tries shortcuts before it delivers the key press, so the quit keys still work
        // although KeyPress is swallowed below.
        return inWindow(watched) && static_cast<QShortcutEvent*>(event)->key() != mQuitKeys;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
        return inWindow(watched);
    default:
        return false;
    }
}
