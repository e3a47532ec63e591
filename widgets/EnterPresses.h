#pragma once

class QAbstractButton;

// Makes Enter and Return press a button that has the focus, as Space does.
// Qt's push buttons do so themselves; its tool buttons take Space only, and
// a user who reached one with Tab expects Enter to work as well.
void pressWithEnter(QAbstractButton& button);
