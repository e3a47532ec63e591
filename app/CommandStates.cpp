/*
 * Keeps an enabled flag per name and signals every setting, changed or not.
 */
#include "app/CommandStates.h"

void CommandStates::setEnabled(const QString& name, bool enabled)
{
    mEnabled.insert(name, enabled);
    emit enabledChanged(name, enabled);
}

bool CommandStates::isEnabled(const QString& name) const
{
    return mEnabled.value(name, true);
}
