// The addresses of the later desktop and mobile sites' pages: which ones
// each layout reads, the ids of their pages, the address of a page beside a
// thread's, and which pages belong to a thread.
#include "forum/LaterLayout.h"
#include "forum/MobileLayout.h"
#include "forum/PostPageAddress.h"

#include <gtest/gtest.h>

namespace {

// Names the one layout expected to take an address. A row holds a single value, so the table
// cannot say that both layouts accept the same address, and the test fails if they ever do.
enum class Reads { Desktop, Mobile, Neither };

// Puts each address to both layouts, so a row marked Desktop also proves that the mobile layout
// turns the address down, and a Neither row proves two refusals. The accepted rows vary scheme,
// letter case, host, port, prefix, query and fragment. The refused ones break the file name, the
// page number or the scheme, or lack a host.
TEST(PostPageAddress, EachSiteReadsItsOwnPagesOnAnyHostAndAfterAnyPrefix)
{
    const struct
    {
        const char* address;
        Reads reads;
    } cases[] = {
        {"http://bbs.tianya.cn/post-free-1-1.shtml", Reads::Desktop},
        {"https://bbs.tianya.cn/post-free-1-2.shtml", Reads::Desktop},
        {"HTTPS://BBS.TIANYA.CN/post-free-1-2.shtml", Reads::Desktop},
        {"bbs.tianya.cn/post-free-1-1.shtml", Reads::Desktop},
        {"http://bbs.tianya.cn/post-free-1-1.shtml?from=list", Reads::Desktop},
        {"http://bbs.tianya.cn/post-free-1-1.shtml#1", Reads::Desktop},
        {"http://127.0.0.1:40123/post-16-627945-1.shtml", Reads::Desktop},
        {"http://www.tianya.cn/post-free-1-1.shtml", Reads::Desktop},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-1.shtml",
         Reads::Desktop},
        {"https://web.archive.org/web/20150101000000/https://bbs.tianya.cn/post-no05-9-3.shtml",
         Reads::Desktop},
        {"http://bbs.tianya.cn/m/post-free-1-1.shtml", Reads::Mobile},
        {"https://bbs.tianya.cn/m/post-free-1-7.shtml?x=1", Reads::Mobile},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/m/post-free-1-1.shtml",
         Reads::Mobile},
        // A host named m holds a desktop page.
        {"http://m/post-free-1-1.shtml", Reads::Desktop},
        {"http://bbs.tianya.cn/xm/post-free-1-1.shtml", Reads::Desktop},
        {"http://bbs.tianya.cn/post-free-1-0.shtml", Reads::Neither},
        {"http://bbs.tianya.cn/post-free-1-01.shtml", Reads::Neither},
        {"http://bbs.tianya.cn/post-free-1-100001.shtml", Reads::Neither},
        {"http://bbs.tianya.cn/post-free-1.shtml", Reads::Neither},
        {"http://bbs.tianya.cn/post-free-1-1.shtml/", Reads::Neither},
        {"http://bbs.tianya.cn/jump?to=post-free-1-1.shtml", Reads::Neither},
        {"http://bbs.tianya.cn/list-free-1.shtml", Reads::Neither},
        {"file:///home/me/post-free-1-1.shtml", Reads::Neither},
        {"ftp://bbs.tianya.cn/post-free-1-1.shtml", Reads::Neither},
        {"javascript:/post-free-1-1.shtml", Reads::Neither},
        {"/post-free-1-1.shtml", Reads::Neither},
        {"post-free-1-1.shtml", Reads::Neither},
        {"http://www.tianya.cn/publicforum/content/free/1/1.shtml", Reads::Neither},
        // Ids the library's page column could not keep whole.
        {"http://bbs.tianya.cn/post-abcdefghijabcdefghijabcdefghij-123456789-1.shtml",
         Reads::Neither},
        {"", Reads::Neither},
    };
    for (const auto& c : cases) {
        // The table's strings are UTF-8 bytes. The final row turns into an empty string, which
        // both layouts must refuse.
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(LaterLayout().readsAddress(address), c.reads == Reads::Desktop) << c.address;
        EXPECT_EQ(MobileLayout().readsAddress(address), c.reads == Reads::Mobile) << c.address;
    }
}

// Ties the longest address the layouts accept to the longest page id they can produce. If either
// limit is moved alone, one of the two halves fails. The mobile form is used because its ids start
// with m/ and are therefore two characters longer than the desktop ones.
TEST(PostPageAddress, EveryPageIdFitsTheLibrarysPageColumn)
{
    // The longest key an address may name.
    const QString board(31, u'b');
    // Board and id share 35 characters, the hyphen between them not counted. With 31 taken by the
    // board, four nines are left.
    const QString id(35 - 31, u'9');
    const QString address =
        QStringLiteral("http://bbs.tianya.cn/m/post-%1-%2-1.shtml").arg(board, id);
    // Stops here if the longest key is already refused, since the lengths below would then say
    // nothing.
    ASSERT_TRUE(MobileLayout().readsAddress(address));
    // The address is taken apart into an optional, which has to be checked before its key is used.
    const std::optional<PostPageAddress> parts = PostPageAddress::of(address);
    ASSERT_TRUE(parts);
    // Tests for equality and not for "at most", so the constant must be exactly the length that
    // the longest key and the highest page number reach. A longer key, a higher page limit or a
    // stale constant all show up here.
    EXPECT_EQ(PostPageAddress::pageIdOf(parts->key, true, PostPageAddress::kMaximumPages).size(),
              PostPageAddress::kMaximumPageIdLength);
    // One more digit makes 36 characters. The address itself must be refused, so that no id too
    // long for the column is ever formed from it.
    EXPECT_FALSE(
        MobileLayout().readsAddress(QStringLiteral("http://bbs.tianya.cn/m/post-%1-%2-1.shtml")
                                        .arg(board, id + QLatin1Char('9'))));
}

// Starts from a thread's address and a page id and expects the neighbouring page's address.
// Scheme, port and archive prefix survive, while query and fragment are dropped: ?from=list#3 is
// gone from the third result. A mobile id brings its own m/, so that directory is replaced
// together with the file name and must not appear twice.
TEST(PostPageAddress, APagesAddressReplacesTheFileNameOfTheThreadsAddress)
{
    const struct
    {
        const char* thread;
        const char* pageId;
        const char* page;
    } cases[] = {
        {"http://bbs.tianya.cn/post-free-1-1.shtml", "post-free-1-2",
         "http://bbs.tianya.cn/post-free-1-2.shtml"},
        {"https://bbs.tianya.cn/post-free-1-5.shtml", "post-free-1-1",
         "https://bbs.tianya.cn/post-free-1-1.shtml"},
        {"http://bbs.tianya.cn/post-free-1-1.shtml?from=list#3", "post-free-1-2",
         "http://bbs.tianya.cn/post-free-1-2.shtml"},
        {"bbs.tianya.cn/post-free-1-1.shtml", "post-free-1-3", "bbs.tianya.cn/post-free-1-3.shtml"},
        {"http://127.0.0.1:8080/post-free-1-1.shtml", "post-free-1-2",
         "http://127.0.0.1:8080/post-free-1-2.shtml"},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-1.shtml",
         "post-free-1-9",
         "http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-9.shtml"},
        {"http://bbs.tianya.cn/m/post-free-1-1.shtml", "m/post-free-1-2",
         "http://bbs.tianya.cn/m/post-free-1-2.shtml"},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/m/post-free-1-4.shtml",
         "m/post-free-1-1",
         "http://web.archive.org/web/2015id_/http://bbs.tianya.cn/m/post-free-1-1.shtml"},
    };
    for (const auto& c : cases) {
        const QString thread = QString::fromUtf8(c.thread);
        // Anything the mobile layout does not read goes to the desktop layout, so the table needs
        // no column for the site. The casts give both branches the one type a conditional
        // expression needs.
        const PageLayout& layout = MobileLayout().readsAddress(thread)
                                       ? static_cast<const PageLayout&>(MobileLayout())
                                       : static_cast<const PageLayout&>(LaterLayout());
        const QString page = layout.pageAddress(thread, QString::fromUtf8(c.pageId));
        EXPECT_EQ(page, QString::fromUtf8(c.page)) << c.thread;
        // The page's id reads back from its address, and the page belongs.
        EXPECT_EQ(layout.pageIdOf(page), QString::fromUtf8(c.pageId)) << c.thread;
        EXPECT_TRUE(layout.isPageOfThread(page, thread)) << c.thread;
    }
}

// Asks both layouts for the id of the same address. An address that a layout does not read gives
// an empty id and not an error, so each row has a filled column for at most one site.
TEST(PostPageAddress, AnAddressesPageIdIsItsFileNameWithoutTheQuery)
{
    const struct
    {
        const char* address;
        const char* desktop;
        const char* mobile;
    } cases[] = {
        {"http://bbs.tianya.cn/post-free-1-3.shtml", "post-free-1-3", ""},
        {"https://bbs.tianya.cn/post-no05-223829-12.shtml?x#y", "post-no05-223829-12", ""},
        {"http://bbs.tianya.cn/m/post-free-1-3.shtml", "", "m/post-free-1-3"},
        {"http://www.tianya.cn/publicforum/content/free/1/3.shtml", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A null and an empty QString compare equal, so an empty column accepts either as the
        // answer.
        EXPECT_EQ(LaterLayout().pageIdOf(QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.desktop))
            << c.address;
        EXPECT_EQ(MobileLayout().pageIdOf(QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.mobile))
            << c.address;
    }
}

// Membership is decided by site, board and id. Scheme, host, query and page number may differ. The
// id is compared whole: 10001 begins with 1000 and is still another thread. A thread's name in the
// query, as on the error page, does not count.
TEST(PostPageAddress, APageBelongsToAThreadOfTheSameSiteBoardAndId)
{
    const QString thread = QStringLiteral("http://bbs.tianya.cn/post-free-1000-1.shtml");
    // Differs from the desktop address only in m/, which is enough to make it a different thread.
    const QString mobileThread = QStringLiteral("http://bbs.tianya.cn/m/post-free-1000-1.shtml");
    const struct
    {
        const char* name;
        QString thread;
        const char* page;
        // The expected answers of the two layouts. No row has both true, because page and thread
        // must each be an address of the layout that is asked.
        bool desktop;
        bool mobile;
    } cases[] = {
        {"the same page", thread, "http://bbs.tianya.cn/post-free-1000-1.shtml", true, false},
        {"another page", thread, "http://bbs.tianya.cn/post-free-1000-7.shtml", true, false},
        {"https", thread, "https://bbs.tianya.cn/post-free-1000-2.shtml", true, false},
        {"another host", thread,
         "http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1000-2.shtml", true,
         false},
        {"with a query", thread, "http://bbs.tianya.cn/post-free-1000-2.shtml?from=1", true, false},
        {"another id", thread, "http://bbs.tianya.cn/post-free-1001-1.shtml", false, false},
        {"an id that starts alike", thread, "http://bbs.tianya.cn/post-free-10001-1.shtml", false,
         false},
        {"another board", thread, "http://bbs.tianya.cn/post-house-1000-1.shtml", false, false},
        {"the mobile page of a desktop thread", thread,
         "http://bbs.tianya.cn/m/post-free-1000-1.shtml", false, false},
        {"the forum's front page", thread, "http://bbs.tianya.cn/", false, false},
        {"an error page", thread, "http://bbs.tianya.cn/error.jsp?post-free-1000-1.shtml", false,
         false},
        {"a mobile page", mobileThread, "http://bbs.tianya.cn/m/post-free-1000-3.shtml", false,
         true},
        {"the desktop page of a mobile thread", mobileThread,
         "http://bbs.tianya.cn/post-free-1000-1.shtml", false, false},
    };
    for (const auto& c : cases) {
        const QString page = QString::fromUtf8(c.page);
        EXPECT_EQ(LaterLayout().isPageOfThread(page, c.thread), c.desktop) << c.name;
        EXPECT_EQ(MobileLayout().isPageOfThread(page, c.thread), c.mobile) << c.name;
    }
}

} // namespace
