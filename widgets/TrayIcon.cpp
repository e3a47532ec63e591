#include "widgets/TrayIcon.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), mSystemIcon(new QSystemTrayIcon(this))
{
    connect(mSystemIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(int(reason)); });
}

TrayIcon::~TrayIcon()
{
    // The icon must not outlive the program in the notification area.
    mSystemIcon->hide();
}

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    if (visible) {
        mSystemIcon->setIcon(mIcon);
        mSystemIcon->setToolTip(mToolTip);
        mSystemIcon->show();
    } else {
        mSystemIcon->hide();
    }
    emit propertyChanged(QStringLiteral("Visible"));
}

void TrayIcon::setIcon(const QIcon& icon)
{
    mIcon = icon;
    if (icon.isNull())
        setVisible(false);
    else if (mVisible)
        mSystemIcon->setIcon(icon);
    emit propertyChanged(QStringLiteral("Icon"));
}

void TrayIcon::setToolTip(const QString& tip)
{
    mToolTip = tip.trimmed();
    // Kept by the desktop icon even while hidden, so the next showing uses it.
    mSystemIcon->setToolTip(mToolTip);
    emit propertyChanged(QStringLiteral("ToolTip"));
}

bool TrayIcon::notify(int message)
{
    qint16 button = 0;
    switch (message) {
    case MouseMoveMessage:
        emit MouseMove();
        return true;
    case LeftDown:
        button = 1;
        emit MouseDown(button);
        return true;
    case LeftUp:
        button = 1;
        emit MouseUp(button);
        return true;
    case RightDown:
        button = 2;
        emit MouseDown(button);
        return true;
    case RightUp:
        button = 2;
        emit MouseUp(button);
        return true;
    case LeftDoubleClick:
    case RightDoubleClick:
        emit DblClick();
        return true;
    default:
        return false;
    }
}

// The desktop reports whole clicks, not presses and releases: a click is told
// as the press and the release it was made of, so the restore (left press)
// and the menu (right release) still happen.
void TrayIcon::onActivated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
        notify(LeftDown);
        notify(LeftUp);
        break;
    case QSystemTrayIcon::Context:
        notify(RightDown);
        notify(RightUp);
        break;
    case QSystemTrayIcon::DoubleClick:
        notify(LeftDoubleClick);
        break;
    default:
        break;
    }
}
