/*
 * Holds a command until the collector is idle by running a local event loop that the collector's
 * signal ends, then prints the tallies and turns a write failure into false.
 */
#include "cli/PictureWait.h"

#include "download/PictureCollector.h"

#include <QEventLoop>

bool waitForPictures(PictureCollector& pictures, QTextStream& err)
{
    // The last pages stored are counted among those on their way.
    pictures.lookNow();
    // The loop is entered only when work is left, since otherwise no idle signal might come to end
    // it.
    if (pictures.isBusy()) {
        err << "pictures: " << pictures.pending() << " still on their way\n";
        err.flush();
        QEventLoop loop;
        QObject::connect(&pictures, &PictureCollector::idle, &loop, &QEventLoop::quit);
        loop.exec();
    }
    err << "pictures: " << pictures.storedCount() << " stored, " << pictures.failedCount()
        << " failed\n";
    if (pictures.writeFailure().isEmpty())
        return true;
    err << "velmora-cli: " << pictures.writeFailure() << " (" << pictures.unwrittenCount()
        << " pictures not written)\n";
    return false;
}
