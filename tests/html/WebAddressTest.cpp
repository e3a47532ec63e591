// The one rule for an address that leads to the web, on addresses as posts,
// pictures and links write them.
#include "html/WebAddress.h"

#include <gtest/gtest.h>

// Spaces and control characters go from both ends, tabs and line breaks go from anywhere, and the
// rest stays, such as the space inside "照片 1.jpg" and the \x7f at an end.
TEST(WebAddress, AnAddressIsReadAsABrowserReadsIt)
{
    // A hex escape takes in all the hex digits that follow it. "\x1fhttp" works because h is not
    // one; an address beginning with a to f there would need the literal split.
    const struct
    {
        const char* value;
        const char* read;
    } cases[] = {
        {"http://a.cn/p?x=1&y=2", "http://a.cn/p?x=1&y=2"},
        {" \t http://a.cn/p\n?x=1\r\n ", "http://a.cn/p?x=1"},
        {"\x01\x1fhttp://a.cn/\x7f", "http://a.cn/\x7f"},
        {"java\tscript:x()", "javascript:x()"},
        {"http://a.cn/照片 1.jpg", "http://a.cn/照片 1.jpg"},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressAsRead(QString::fromUtf8(c.value)), QString::fromUtf8(c.read)) << c.value;
}

TEST(WebAddress, OnlyAbsoluteHttpAddressesWithAHostLeadToTheWeb)
{
    const struct
    {
        const char* address;
        bool web;
    } cases[] = {
        {"http://www.tianya.cn/publicforum/content/free/1/5.shtml", true},
        {"http://img3.laibafile.cn/p/m/123456.jpg", true},
        {"HTTPS://B.CN/x.gif", true},
        {"http://8.8.8.8/x.png", true},
        {"http://127.0.0.1:18777/admin", true}, // the picture fetch refuses local hosts itself
        {"http://图片.cn/相册/照片 1.jpg?a=1&b=#frag", true},
        {" \n http://a.cn/p?x=1&y=2\n", true},
        {"ht\ttp://x/", true},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http://[bad/", false},
        {"http://a b/", false},
        {"https//a.cn/", false},
        {"ftp://a.cn/x.png", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"java\tscript:x()", false},
        {"data:image/gif;base64,R0lG", false},
        {"velmora-picture:aHR0cDovL2EuY24v", false},
        {"zorv://Showstyle|2147483647|1||True|False/", false},
        {"/etc/hostname", false},
        {"../x.png", false},
        {"//host/a.gif", false},
        {"#top", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
}
