#pragma once

#include "store/Library.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Starts the library's check in the background, as the window does once it
// is on screen, and runs the event loop until the check has given its
// verdict, which comes through the event loop; false when it did not within
// a minute.
inline bool awaitDamageCheck(Library& library)
{
    library.startDamageCheck();
    QDeadlineTimer deadline(60000);
    while (library.isDamageCheckPending() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    return !library.isDamageCheckPending();
}
