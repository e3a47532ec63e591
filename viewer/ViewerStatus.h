#pragma once

#include <QCoreApplication>
#include <QString>

class StatusLine;

// What the viewer's load reports do to the status bar: the progress bar
// follows the load and a finished load hides it.
namespace ViewerStatus {

inline QString finishedText()
{
    return QCoreApplication::translate("ViewerStatus", "完毕");
}

// A progress report: shows the bar; a maximum of 0 changes nothing else; a
// progress of -1 or above the maximum leaves the value alone.
void showProgress(StatusLine& status, int progress, int maximum);
// A status text: shown in panel 2; the finished-load text hides the bar.
void showStatusText(StatusLine& status, const QString& text);

} // namespace ViewerStatus
