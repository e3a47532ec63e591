#pragma once

#include "viewer/StatusLine.h"

// What the viewer reports goes to the status bar through here. Its progress
// shows as it comes; a link under the pointer shows in the second panel
// while it is there, and the panel's text comes back when the pointer
// leaves it. The end of a page's load hides the progress bar and changes no
// text: the panel keeps what the window said last (a download's summary, the
// thread shown), not a word of the browser's.
class ViewerStatusPanel : public StatusLine
{
public:
    explicit ViewerStatusPanel(StatusLine& status) : mStatus(status) {}

    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override { return mStatus.panelText(panel); }
    void setProgressVisible(bool visible) override { mStatus.setProgressVisible(visible); }
    bool progressVisible() const override { return mStatus.progressVisible(); }
    void setProgressMaximum(int maximum) override { mStatus.setProgressMaximum(maximum); }
    void setProgressValue(int value) override { mStatus.setProgressValue(value); }

private:
    StatusLine& mStatus;
    QString mBeforeLink; // the panel's text under a link shown in its place
    QString mLink;
    bool mShowsLink = false;
};
