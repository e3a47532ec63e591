/*
 * Checks the link a page uses to say that a post was read: build writes post id, topic, author
 * name and two flags into one address, and parse turns it back into a post id and a PostView. The
 * tests run both ways, comparing exact link text and the view that returns. The name is
 * percent-encoded because the same characters separate the fields. Addresses that don't fit the
 * form must give no mark, while isCommandLink judges only whether an address belongs to the scheme
 * at all.
 */
#include "reader/ReadMarkLink.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(ReadMarkLinkTest, NamesComeBackExactly)
{
    // Names holding the link's own separators, percent signs and whitespace. One that already
    // looks encoded must have its percent signs encoded again, or parse would turn it into a
    // different name. The null string covers an empty field.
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
        const PostView view = PostView::authorOf(42, name, true);
        const QString link = ReadMarkLink::build(17, view, QStringLiteral("starter"));
        // Nothing of the name may split the link.
        EXPECT_EQ(link.count(QLatin1Char('|')), 5);
        // Two slashes follow the scheme and one closes the link.
        EXPECT_EQ(link.count(QLatin1Char('/')), 3);
        const auto mark = ReadMarkLink::parse(link);
        ASSERT_TRUE(mark.has_value());
        EXPECT_EQ(mark->postId, 17);
        EXPECT_EQ(mark->view, view);
    }
}

// The links of each view, as the pages have always written them, and the
// view each gives back.
TEST(ReadMarkLinkTest, EachViewTravelsInTheAddressForm)
{
    struct Case
    {
        const char* name;
        PostView view;
        const char* link;
        // What parse returns, which can differ from the view that went in. The starter's view
        // travels as the starter's name, so it comes back as the view of one author with that
        // name.
        PostView parsed;
    };
    const QString starter = QStringLiteral("楼主");
    const QList<Case> cases = {
        {"the starter's posts", PostView::starterOf(7),
         "zorv://Showstyle|5|7|%E6%A5%BC%E4%B8%BB|False|False/",
         PostView::authorOf(7, starter)},
        {"every post", PostView::allOf(7), "zorv://Showstyle|5|7|%E6%A5%BC%E4%B8%BB|True|False/",
         PostView::allOf(7)},
        {"one author", PostView::authorOf(7, QStringLiteral("路人")),
         "zorv://Showstyle|5|7|%E8%B7%AF%E4%BA%BA|False|False/",
         PostView::authorOf(7, QStringLiteral("路人"))},
        {"one author with the starter", PostView::authorOf(7, QStringLiteral("a b"), true),
         "zorv://Showstyle|5|7|a%20b|False|True/", PostView::authorOf(7, QStringLiteral("a b"), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starter's name fills the name field for the starter's view and for every post; a
        // view of one author writes its own name instead.
        const QString link = ReadMarkLink::build(5, c.view, starter);
        EXPECT_EQ(link, QString::fromUtf8(c.link));
        const auto mark = ReadMarkLink::parse(link);
        ASSERT_TRUE(mark.has_value());
        EXPECT_EQ(mark->postId, 5);
        EXPECT_EQ(mark->view, c.parsed);
    }
    // Every post's view is every post, whatever name it carries.
    const auto named = ReadMarkLink::parse(QStringLiteral("zorv://Showstyle|5|7|x|True|True/"));
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->view, PostView::allOf(7));
}

TEST(ReadMarkLinkTest, EncodesLikeEncodeURIComponent)
{
    // Letters, digits and the marks up to the closing parenthesis stay as they are. Everything
    // else becomes its UTF-8 bytes in upper-case hex, so a space is %20 and not a plus, and the
    // Chinese character takes three escapes.
    EXPECT_EQ(ReadMarkLink::encodeName(QStringLiteral("Az09-_.!~*'() \"|/:%\\楼")),
              QStringLiteral("Az09-_.!~*'()%20%22%7C%2F%3A%25%5C%E6%A5%BC"));
}

TEST(ReadMarkLinkTest, OtherAddressesAreNoReadMarks)
{
    struct Case
    {
        const char* address;
        // Expected from isCommandLink alone; parse must refuse every row whatever this says.
        bool command;
    };
    // The first rows belong to the scheme but break one rule each: another command, a missing
    // field, an id that is no number, a flag that is neither true nor false, a topic too large for
    // 32 bits. The scheme itself is matched in lower case only.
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
    // Unlike the scheme, the flags are accepted in any case.
    const auto mark = ReadMarkLink::parse(QStringLiteral("zorv://Showstyle|5|7|a|true|FALSE/"));
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->view, PostView::allOf(7));
}

} // namespace
