#include "reader/ReadMarkLink.h"
#include "reader/ArticlesPage.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadMarkLinkTest, NamesComeBackExactly)
{
    const QStringList names = {
        QStringLiteral("plain"),
        QStringLiteral("竖线|斜线/冒号:百分%25号"),
        QStringLiteral("quote\" back\\slash 'single'"),
        QStringLiteral("  spaces  and\ttab\nline"),
        QStringLiteral("😀 emoji & <tag>"),
        QStringLiteral("%E6%A5%BC"), // looks encoded already
        QString(),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const ArticlesView view{42, name, false, true};
        const QString link = ReadMarkLink::build(17, view);
        // Nothing of the name may split the link.
        EXPECT_EQ(link.count(QLatin1Char('|')), 5);
        EXPECT_EQ(link.count(QLatin1Char('/')), 3);
        const auto mark = ReadMarkLink::parse(link);
        ASSERT_TRUE(mark.has_value());
        EXPECT_EQ(mark->postId, 17);
        EXPECT_EQ(mark->view.topicId, 42);
        EXPECT_EQ(mark->view.author, name);
        EXPECT_FALSE(mark->view.showAll);
        EXPECT_TRUE(mark->view.withStarter);
    }
}

TEST(ReadMarkLinkTest, EncodesLikeEncodeURIComponent)
{
    EXPECT_EQ(ArticlesPage::encodeLinkName(QStringLiteral("Az09-_.!~*'() \"|/:%\\楼")),
              QStringLiteral("Az09-_.!~*'()%20%22%7C%2F%3A%25%5C%E6%A5%BC"));
}

TEST(ReadMarkLinkTest, OtherAddressesAreNoReadMarks)
{
    struct Case
    {
        const char* address;
        bool command;
    };
    const QList<Case> cases = {
        {"zorv://Other|5|7|a|True|False/", true},
        {"zorv://Showstyle|5|7|a|True/", true},
        {"zorv://Showstyle|x|7|a|True|False/", true},
        {"zorv://Showstyle|5|seven|a|True|False/", true},
        {"zorv://Showstyle|5|7|a|yes|False/", true},
        {"zorv://Showstyle|5|99999999999|a|True|False/", true},
        {"zorv:", true},
        {"ZORV://Showstyle|5|7|a|True|False/", false},
        {"file:///tmp/TEMP.html", false},
        {"http://example.com/a:b", false},
        {"javascript:showstyle('5')", false},
        {"about:blank", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(ReadMarkLink::isCommandLink(address), c.command);
        EXPECT_FALSE(ReadMarkLink::parse(address).has_value());
    }
    const auto mark = ReadMarkLink::parse(QStringLiteral("zorv://Showstyle|5|7|a|true|FALSE/"));
    ASSERT_TRUE(mark.has_value());
    EXPECT_TRUE(mark->view.showAll);
}

} // namespace
