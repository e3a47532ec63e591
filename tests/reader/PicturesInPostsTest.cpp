// The pictures of stored posts: how a page shows them (from the library,
// through the program's picture addresses), and that these are the pictures
// the download keeps.
#include "forum/PictureAddress.h"
#include "forum/PostPictures.h"
#include "reader/PagePolicy.h"
#include "reader/PostBody.h"

#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kPlaceholder = QStringLiteral("http://static.tianya.cn/img/placeholder.gif");
const QString kReal = QStringLiteral("http://img3.laibafile.cn/p/m/123456.jpg");

QString local(const QString& address)
{
    return PictureAddress::local(address);
}

// Each body goes through safe() and must match to the character. The expected src is built with
// local(), so these cases pin which address is chosen; the round trip of the address itself has
// its own test below.
TEST(PicturesInPosts, APageShowsEveryPictureByItsRealAddressFromTheLibrary)
{
    // 3000 letters after the host take the address past the length accepted for a picture; the
    // element stays, its src goes.
    const QString huge =
        QStringLiteral("http://img3.laibafile.cn/") + QString(3000, QLatin1Char('a'));
    // A web address in "original" wins over src, so the placeholder is not shown; a javascript:
    // original is passed over and src is used. In the spaced address the blank and the line break
    // are trimmed and the ampersand's reference is decoded before the address is encoded. Where no
    // address is accepted, the img element stays with its other attributes, such as alt.
    const struct
    {
        const char* name;
        QString body;
        QString shown;
    } cases[] = {
        {"the forum's lazy form",
         QStringLiteral("<img src=\"%1\" original=\"%2\" alt=\"图\" border=0>")
             .arg(kPlaceholder, kReal),
         QStringLiteral("<img src=\"%1\" alt=\"图\" border=\"0\">").arg(local(kReal))},
        {"a plain picture", QStringLiteral("<IMG SRC='%1' width=20>").arg(kReal),
         QStringLiteral("<img src=\"%1\" width=\"20\">").arg(local(kReal))},
        {"an original that is no web address",
         QStringLiteral("<img src=\"%1\" original=\"javascript:x()\">").arg(kReal),
         QStringLiteral("<img src=\"%1\">").arg(local(kReal))},
        {"character references and spaces in the address",
         QStringLiteral("<img src=\" http://a.cn/p?x=1&amp;y=2\n\">"),
         QStringLiteral("<img src=\"%1\">").arg(local(QStringLiteral("http://a.cn/p?x=1&y=2")))},
        {"a local file", QStringLiteral("<img src=\"file:///etc/passwd\" alt=\"f\">"),
         QStringLiteral("<img alt=\"f\">")},
        {"a script, data and a relative address",
         QStringLiteral("<img src=\"javascript:alert(1)\"><img src=\"data:image/gif;base64,R0lG\">"
                        "<img src=\"/etc/hostname\" original=\"../x.png\">"),
         QStringLiteral("<img><img><img>")},
        {"an address longer than any picture's", QStringLiteral("<img src=\"%1\">").arg(huge),
         QStringLiteral("<img>")},
        {"a picture scheme address in the post itself",
         QStringLiteral("<img src=\"%1\">").arg(local(kReal)), QStringLiteral("<img>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostBody::safe(c.body), c.shown) << c.name;
}

// The pictures a download keeps for a post are those its page shows.
TEST(PicturesInPosts, TheKeptPicturesAreThoseThePageShows)
{
    // The first body counts 2: the real address appears twice but is one picture, and the https
    // one inside the link is the other. The file address, the contents of object and svg, and the
    // link's own href give none. In the second body the iframe takes 2.png with it, while the
    // unknown element around 3.png goes but leaves its picture. The 600 nested elements must not
    // hide a picture from either side.
    const struct
    {
        QString body;
        qsizetype pictures;
    } cases[] = {
        {QStringLiteral("<p><img src=\"%1\" original=\"%2\"><img src=\"%2\"><img src=\"file:///a.png\">"
                        "<object><img src=\"http://hidden.cn/a.png\"></object>"
                        "<svg><image href=\"http://svg.cn/a.png\"/></svg>"
                        "<a href=\"http://link.cn/a.png\"><img src='https://b.cn/x.gif'></a>")
             .arg(kPlaceholder, kReal),
         2},
        {QStringLiteral("<table><tr><td><img src=\"http://t.cn/1.png\"><td><iframe>"
                        "<img src=\"http://t.cn/2.png\"></iframe><x-a><img src=\"http://t.cn/3.png\">"),
         2},
        {QStringLiteral("<div>").repeated(600) + QStringLiteral("<img src=\"%1\">").arg(kReal), 1},
        {QStringLiteral("<!-- <img src=\"http://c.cn/a.png\"> --><img alt=\"无地址\">"), 0},
    };
    for (const auto& [body, pictures] : cases) {
        QStringList shown;
        const QString page = PostBody::safe(body);
        static const QRegularExpression source(QStringLiteral("<img src=\"([^\"]*)\""));
        // The pattern relies on safe() writing src first and in double quotes; an img without an
        // address does not match. Repeats are skipped here, so a kept list that named a picture
        // twice would fail.
        for (const QRegularExpressionMatch& match : source.globalMatch(page)) {
            const QString address = PictureAddress::fromLocal(QUrl(match.captured(1)));
            if (!shown.contains(address))
                shown.append(address);
        }
        QStringList kept = PostPictures::of(body);
        // Only the set of pictures matters: the order in which they are kept may differ from the
        // page's.
        shown.sort();
        kept.sort();
        EXPECT_EQ(kept, shown) << body.left(200).toStdString();
        EXPECT_EQ(kept.size(), pictures) << body.left(200).toStdString();
    }
}

TEST(PicturesInPosts, AProgramAddressGivesBackExactlyTheRealAddressAndNothingElse)
{
    const QString chinese = QStringLiteral("http://图片.cn/相册/照片 1.jpg?a=1&b=#frag");
    for (const QString& address : {kReal, chinese})
        EXPECT_EQ(PictureAddress::fromLocal(QUrl(local(address))), address);
    // The first is a valid address with its scheme swapped: section() keeps what follows the first
    // colon. The second has the right scheme but a payload that is not base64. The last two show
    // that putting a file or script address through local() does not make fromLocal() hand it
    // back.
    const QString refused[] = {
        QStringLiteral("zorv:") + local(kReal).section(u':', 1),
        PictureAddress::kScheme + QStringLiteral(":not*base64"),
        local(QStringLiteral("file:///etc/passwd")),
        local(QStringLiteral("javascript:alert(1)")),
    };
    for (const QString& address : refused)
        EXPECT_EQ(PictureAddress::fromLocal(QUrl(address)), QString()) << address.toStdString();
}

TEST(PicturesInPosts, PagesShowPicturesOnlyThroughTheProgramsPictureScheme)
{
    // The web's pictures, when allowed, come through the same scheme: the
    // page itself may never reach the web.
    for (const QString& policy : {PagePolicy::forScript(QStringLiteral("x()")),
                                  PagePolicy::forScript(QStringLiteral("x()"),
                                                        QStringLiteral("velmora-posts:"))}) {
        // The semicolon belongs to the match: the picture scheme must be the whole img-src list,
        // with no second source after it.
        EXPECT_TRUE(policy.contains(QStringLiteral("img-src velmora-picture:;")))
            << policy.toStdString();
        EXPECT_FALSE(policy.contains(QStringLiteral("http:"))) << policy.toStdString();
    }
}

} // namespace
