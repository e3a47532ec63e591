/*
 * Drives the progress bar from load reports: showProgress() makes it visible, and it stays so
 * until showStatusText() gets exactly the translated finished text.
 */
#include "viewer/ViewerStatus.h"

#include "viewer/StatusLine.h"

namespace ViewerStatus {

void showProgress(StatusLine& status, int progress, int maximum)
{
    status.setProgressVisible(true);
    if (maximum == 0)
        return;
    // Set before the value; a report of 130 of 120 changes only the maximum.
    status.setProgressMaximum(maximum);
    if (progress != -1 && progress <= maximum)
        status.setProgressValue(progress);
}

void showStatusText(StatusLine& status, const QString& text)
{
    status.setPanelText(2, text);
    if (text == finishedText())
        status.setProgressVisible(false);
}

} // namespace ViewerStatus
