// The pictures a stored post shows, by their real addresses: what the
// download keeps and the books carry.
#include "forum/PostPictures.h"

#include <gtest/gtest.h>

namespace {

const QString kPlaceholder = QStringLiteral("http://static.tianya.cn/img/placeholder.gif");
const QString kReal = QStringLiteral("http://img3.laibafile.cn/p/m/123456.jpg");

// Puts the addresses into a fixed order, so the tests do not depend on the order in which
// PostPictures::of returns them. Duplicates are kept and would still fail a comparison.
QStringList sorted(QStringList addresses)
{
    addresses.sort();
    return addresses;
}

// The real address is written twice, once as the original of a placeholder and once as a plain
// src, and must come back once. The placeholder, the file address and the pictures inside object
// and svg are left out, while one inside a link counts.
TEST(PostPictures, TheRealAddressesOfAPostArePicturesItShowsOnceEach)
{
    const QString body =
        QStringLiteral(
            "<p><img src=\"%1\" original=\"%2\"><img src=\"%2\"><img src=\"file:///a.png\">"
            "<object><img src=\"http://hidden.cn/a.png\"></object>"
            "<svg><image href=\"http://svg.cn/a.png\"/></svg>"
            "<a href=\"http://link.cn/a.png\"><img src='https://b.cn/x.gif'></a>")
            .arg(kPlaceholder, kReal);
    EXPECT_EQ(sorted(PostPictures::of(body)), QStringList({kReal, QStringLiteral("https://b.cn/x.gif")}));
    EXPECT_EQ(PostPictures::of(QStringLiteral("no pictures at all <b>here</b>")), QStringList());
}

TEST(PostPictures, PicturesAreFoundAsTheForumWritesThem)
{
    const struct
    {
        const char* name;
        QString body;
        // Has to be written in sorted order, since only the result is sorted before comparing;
        // that is why f.cn stands before u.cn although the body has them the other way round.
        QStringList pictures;
    } cases[] = {
        {"the forum's lazy form with ideographic spaces",
         QStringLiteral("　　看图：<br><IMG SRC=\"%1\" ORIGINAL=\"%2\" border=0><br>　　好看")
             .arg(kPlaceholder, kReal),
         {kReal}},
        {"an address written over lines with character references",
         QStringLiteral("<img src=\" http://a.cn/p?x=1&amp;y=2\n\">"),
         {QStringLiteral("http://a.cn/p?x=1&y=2")}},
        {"the program's own picture address in a post",
         QStringLiteral("<img src=\"velmora-picture:aHR0cDovL2EuY24v\">"), {}},
        {"pictures in a script, a frame and a form's controls",
         QStringLiteral("<script>'<img src=\"http://s.cn/a.png\">'</script>"
                        "<iframe><img src=\"http://f.cn/a.png\"></iframe>"
                        "<select><option><img src=\"http://o.cn/a.png\"></select>"),
         {}},
        {"pictures in unknown elements and in a form",
         QStringLiteral("<o:p><img src=\"http://u.cn/a.png\"></o:p>"
                        "<form><img src=\"http://f.cn/b.png\"></form>"),
         {QStringLiteral("http://f.cn/b.png"), QStringLiteral("http://u.cn/a.png")}},
        {"a picture below a browser's depth of elements",
         QStringLiteral("<div>").repeated(600) + QStringLiteral("<img src=\"%1\">").arg(kReal),
         {kReal}},
    };
    // The cases cover tag names in capitals, an address with surrounding blanks and a character
    // reference, which must come back trimmed and with a plain ampersand, and a picture below 600
    // open div elements, which must still be found.
    for (const auto& c : cases)
        EXPECT_EQ(sorted(PostPictures::of(c.body)), c.pictures) << c.name;
}

} // namespace
