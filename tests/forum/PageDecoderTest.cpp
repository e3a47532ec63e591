/*
 * Checks how a page's bytes become text when the charset named for them is right, wrong, unknown
 * or absent. Each row pairs a body with a content type and gives the text expected, so the header,
 * the meta element and the bytes can be set against one another. A label counts only while the
 * bytes agree with it.
 */
#include "forum/PageDecoder.h"
#include "fixture/ForumFixture.h"

#include <gtest/gtest.h>

TEST(PageDecoder, ChoosesHeaderThenMetaThenGb18030)
{
    const QString text = QStringLiteral("天涯杂谈 作者：网友甲");
    const QByteArray gbk = ForumFixture::toGbk(text);
    const QByteArray utf8 = text.toUtf8();
    const QByteArray gbkMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    const QByteArray utf8Meta = "<meta charset=\"utf-8\">";
    const struct
    {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        // Where the body opens with a meta element, the decoded text keeps it in front; being
        // ASCII, it reads the same in either charset.
        QString expected;
    } rows[] = {
        {"header utf-8", utf8, "text/html; charset=UTF-8", text},
        {"header gbk", gbk, "text/html;charset=\"GBK\"", text},
        {"header beats meta", utf8Meta + gbk, "text/html; charset=gbk", QString::fromUtf8(utf8Meta) + text},
        {"meta gb2312", gbkMeta + gbk, "text/html", QString::fromUtf8(gbkMeta) + text},
        {"meta utf-8", utf8Meta + utf8, "text/html", QString::fromUtf8(utf8Meta) + text},
        {"no label", gbk, "text/html", text},
        {"unknown label", gbk, "text/html; charset=nonsense-9", text},
        // Pages saved in another charset than the one they name.
        {"utf-8 labelled gbk in the header", utf8, "text/html; charset=gbk", text},
        {"utf-8 labelled gb2312 in the meta", gbkMeta + utf8, "text/html", QString::fromUtf8(gbkMeta) + text},
        {"gbk labelled utf-8", gbk, "text/html; charset=utf-8", text},
        {"utf-8 without a label", utf8, "text/html", text},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageDecoder::decode(row.body, row.contentType), row.expected);
    }
}

TEST(PageDecoder, DecodesCharactersOutsideGb2312)
{
    // 镕 and 喆 are GBK but not GB2312; the forum's pages carry such names.
    const QString text = QStringLiteral("朱镕基 陶喆");
    // The label names the smaller charset, so following it to the letter would lose both
    // characters; it has to be decoded as a larger one that contains it.
    EXPECT_EQ(PageDecoder::decode(ForumFixture::toGbk(text), "text/html; charset=gb2312"), text);
}
