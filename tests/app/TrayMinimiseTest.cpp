#include "app/TrayBehaviour.h"

#include <gtest/gtest.h>

TEST(TrayBehaviour, MinimiseActionFollowsTheSettingAndTheDesktop)
{
    struct Case
    {
        const char* name;
        const char* minsize;
        bool minimised;
        bool tray;
        bool record;
        bool hide;
    };
    const Case cases[] = {
        {"on, normal window records state", "1", false, true, true, false},
        {"on, minimised goes to tray", "1", true, true, false, true},
        {"on, no notification area: task bar", "1", true, false, false, false},
        {"off", "0", true, true, false, false},
        {"off, normal", "0", false, true, false, false},
        {"not a number", "yes", true, true, false, false},
        {"spaces around", " 1 ", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto action =
            TrayBehaviour::minimiseAction(QString::fromLatin1(c.minsize), c.minimised, c.tray);
        EXPECT_EQ(action.recordState, c.record);
        EXPECT_EQ(action.hideToTray, c.hide);
    }
}
