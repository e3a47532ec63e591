// Every text of the page is readable on what it stands on, in both
// palettes, and the page can be switched between them.
#include "reader/PageColours.h"
#include "reader/PageStyle.h"

#include <gtest/gtest.h>

namespace {

TEST(PageColoursTest, ContrastIsTheGuidelinesRatio)
{
    struct Case
    {
        QString first;
        QString second;
        double ratio;
    };
    const QList<Case> cases = {
        {QStringLiteral("#000000"), QStringLiteral("#FFFFFF"), 21.0},
        {QStringLiteral("#FFFFFF"), QStringLiteral("#FFFFFF"), 1.0},
        // The old header: green on grey, and the grey on white that fails 4.5.
        {QStringLiteral("#008000"), QStringLiteral("#ABABAB"), 2.24},
        {QStringLiteral("#777777"), QStringLiteral("#FFFFFF"), 4.48},
        {QStringLiteral("#FFFFFF"), QStringLiteral("#777777"), 4.48},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PageColours::contrast(c.first, c.second), c.ratio, 0.01)
            << c.first.toStdString() << " on " << c.second.toStdString();
}

TEST(PageColoursTest, EveryTextMeetsFourAndAHalfToOneInBothPalettes)
{
    for (const PagePalette palette : {PagePalette::Light, PagePalette::Dark}) {
        const PageColours colours = PageColours::of(palette);
        ASSERT_FALSE(colours.textPairs().isEmpty());
        for (const PageColours::Pair& pair : colours.textPairs()) {
            SCOPED_TRACE(pair.what);
            EXPECT_GE(PageColours::contrast(pair.text, pair.background), 4.5)
                << (palette == PagePalette::Dark ? "dark " : "light ")
                << pair.text.toStdString() << " on " << pair.background.toStdString();
        }
    }
    // A dark page is dark: its background is the darker of its texts' pairs.
    const PageColours dark = PageColours::of(PagePalette::Dark);
    EXPECT_GT(PageColours::contrast(dark.page, QStringLiteral("#FFFFFF")), 10.0);
    EXPECT_GT(PageColours::contrast(dark.body, QStringLiteral("#FFFFFF")), 10.0);
}

// The sheet carries both palettes, the dark one under the body's class, and
// the header row has no fixed height.
TEST(PageColoursTest, TheSheetHoldsBothPalettesAndAFlexibleHeader)
{
    const QString sheet = PageStyle::sheet();
    for (const PagePalette palette : {PagePalette::Light, PagePalette::Dark}) {
        const PageColours c = PageColours::of(palette);
        for (const QString& colour : {c.page, c.unreadHead, c.heading, c.floor, c.mark, c.body})
            EXPECT_TRUE(sheet.contains(colour)) << colour.toStdString();
    }
    EXPECT_LT(sheet.indexOf(PageColours::of(PagePalette::Light).unreadHead),
              sheet.indexOf(QStringLiteral("body.dark")));
    EXPECT_GT(sheet.indexOf(PageColours::of(PagePalette::Dark).unreadHead),
              sheet.indexOf(QStringLiteral("body.dark")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("height:40px")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("height: 40px")));
    EXPECT_TRUE(PageStyle::bodyOpen(PagePalette::Dark).contains(QStringLiteral("class='dark'")));
    EXPECT_FALSE(PageStyle::bodyOpen(PagePalette::Light).contains(QStringLiteral("dark")));
}

} // namespace
