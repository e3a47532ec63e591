#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Enabled state of the window's commands and controls, by name
// ("tBar2.M_DEL", "mnuEditCode", "Ob0", "Combo1" …): the window sets them
// from what the reader has chosen, the menus, toolbars and filters mirror
// them. A name never set is enabled.
class CommandStates : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name) const;

signals:
    void enabledChanged(const QString& name, bool enabled);

private:
    QHash<QString, bool> mEnabled;
};
