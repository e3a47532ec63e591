/*
 * Routes the viewer's texts: other panels pass straight through, while in panel 2 the finished
 * text hides the progress bar and a link's address covers the panel's text until an empty text
 * ends it.
 */
#include "app/ViewerStatusPanel.h"

#include "viewer/ViewerStatus.h"

void ViewerStatusPanel::setPanelText(int panel, const QString& text)
{
    if (panel != 2) {
        mStatus.setPanelText(panel, text);
        return;
    }
    if (text == ViewerStatus::finishedText()) {
        mStatus.setProgressVisible(false);
        return;
    }
    if (text.isEmpty()) {
        // The pointer left the link; a text the window wrote meanwhile stays.
        if (mShowsLink && mStatus.panelText(2) == mLink)
            mStatus.setPanelText(2, mBeforeLink);
        mShowsLink = false;
        return;
    }
    // Moving straight from one link to another keeps the text saved under the first.
    if (!mShowsLink)
        mBeforeLink = mStatus.panelText(2);
    mShowsLink = true;
    mLink = text;
    mStatus.setPanelText(2, text);
}
