#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

// The program's notification-area icon. It keeps the picture, the tip and
// whether the icon is shown, and turns the desktop's reports of mouse actions
// on the icon into four events. The window decides when to show it.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    // Mouse actions as the notification service numbers them.
    enum Message {
        MouseMoveMessage = 512,
        LeftDown = 513,
        LeftUp = 514,
        LeftDoubleClick = 515,
        RightDown = 516,
        RightUp = 517,
        RightDoubleClick = 518,
    };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    QIcon Icon() const { return mIcon; }
    // A null icon takes the icon out of the notification area.
    void setIcon(const QIcon& icon);
    QString ToolTip() const { return mToolTip; }
    // Stored without leading and trailing spaces.
    void setToolTip(const QString& tip);
    bool Visible() const { return mVisible; }
    void setVisible(bool visible);

    // Whether the desktop has a notification area that can hold the icon. When
    // it has none, a window must not be hidden in favour of the icon: nothing
    // could bring it back.
    static bool available();

    // Raises the event that belongs to a mouse action of the service; actions
    // with other numbers raise nothing. Returns whether an event was raised.
    bool notify(int message);

    // The desktop's icon, present while Visible is True.
    QSystemTrayIcon* systemIcon() const { return mSystemIcon; }

signals:
    void MouseMove();
    void MouseDown(qint16& button);
    void MouseUp(qint16& button);
    void DblClick();
    // A property was written; key is the name under which a form saves it.
    void propertyChanged(const QString& key);

private:
    void onActivated(int reason);

    QIcon mIcon;
    QString mToolTip;
    bool mVisible = false;
    QSystemTrayIcon* mSystemIcon;
};
