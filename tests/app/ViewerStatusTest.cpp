// How the viewer's progress and status texts reach the status line.
#include "viewer/ViewerStatus.h"
#include "viewer/StatusLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewerStatusTest, ProgressAndStatusTexts)
{
    MemoryStatusLine status;
    status.progressMaximum = 7;
    status.progressValue = 3;
    // A maximum of 0 shows the bar but leaves the old maximum of 7 in place.
    ViewerStatus::showProgress(status, 50, 0);
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.progressMaximum, 7);
    // A value below 0 or above the maximum is dropped: -1 and 150 both leave 3, while the maximum
    // of 100 is taken over.
    ViewerStatus::showProgress(status, -1, 100);
    EXPECT_EQ(status.progressMaximum, 100);
    EXPECT_EQ(status.progressValue, 3);
    ViewerStatus::showProgress(status, 150, 100);
    EXPECT_EQ(status.progressValue, 3);
    ViewerStatus::showProgress(status, 60, 100);
    EXPECT_EQ(status.progressValue, 60);
    ViewerStatus::showStatusText(status, QStringLiteral("loading"));
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.panel2, QStringLiteral("loading"));
    // This text hides the progress bar, which the one before left shown.
    ViewerStatus::showStatusText(status, QStringLiteral("完毕"));
    EXPECT_FALSE(status.progressShown);
}

} // namespace
