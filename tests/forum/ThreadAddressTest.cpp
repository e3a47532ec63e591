// Which typed addresses are taken for a thread's, and which loaded pages for
// pages of the thread.
#include "forum/ClassicLayout.h"
#include "forum/ThreadAddress.h"

#include <gtest/gtest.h>

// Checks two string tests used to sort addresses, each driven by a table of cases. The first gives
// typed text to ThreadAddress::isThreadAddress and expects yes wherever the lower-case letters www
// stand, even in a path or in text that is no address, and no otherwise. The second gives a loaded
// page's address and a thread's address to ClassicLayout::isPageOfThread, which compares their
// opening characters. The tests share no state, and a failing case prints its address or name.
TEST(ThreadAddress, AnAddressIsAThreadsWhenItHoldsWww)
{
    const struct
    {
        const char* address;
        bool thread;
    } cases[] = {
        {"http://www.tianya.cn/publicforum/content/free/1/1.shtml", true},
        {"http://www.tianya.cn/techforum/content/16/1/627945.shtml", true},
        {"www.tianya.cn/publicforum/content/free/1/1.shtml", true},
        {"x www.y", true},
        {"http://127.0.0.1:8080/www.tianya.cn/101.shtml", true},
        // Letter case counts.
        {"http://WWW.tianya.cn/publicforum/content/free/1/1.shtml", false},
        {"http://tianya.cn/1.shtml", false},
        {"http://cache.tianya.cn/publicforum/content/free/1/1.shtml", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadAddress::isThreadAddress(QString::fromUtf8(c.address)), c.thread)
            << c.address;
}

TEST(ClassicLayout, APageBelongsToTheThreadWhenTheFirst48CharactersAgree)
{
    // The folder of the forum's thread pages is 48 characters long.
    const QString thread = QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/101.shtml");
    // The cases below are built around this length, so the test stops here if the constant and the
    // sample address part ways.
    ASSERT_EQ(thread.indexOf(QStringLiteral("101")), ClassicLayout::kPrefixLength);
    const struct
    {
        const char* name;
        QString thread;
        const char* page;
        bool belongs;
    } cases[] = {
        {"the thread's first page", thread, "http://www.tianya.cn/publicforum/content/free/1/101.shtml",
         true},
        {"a later page", thread, "http://www.tianya.cn/publicforum/content/free/1/102.shtml", true},
        {"anything past the 48th character", thread,
         "http://www.tianya.cn/publicforum/content/free/1/x?page=2", true},
        {"another board", thread, "http://www.tianya.cn/publicforum/content/funinfo/1/102.shtml",
         false},
        {"the forum's front page", thread, "http://www.tianya.cn/", false},
        {"the 48th character differs", thread,
         "http://www.tianya.cn/publicforum/content/free/2/101.shtml", false},
        {"letter case", thread, "http://www.tianya.cn/publicforum/content/FREE/1/101.shtml", false},
        {"the thread typed without its scheme",
         QStringLiteral("www.tianya.cn/publicforum/content/free/1/101.shtml"),
         "http://www.tianya.cn/publicforum/content/free/1/101.shtml", false},
        // A thread whose folder is shorter: its pages' names count too.
        {"a short folder, the same page", QStringLiteral("http://www.tianya.cn/t/1.shtml"),
         "http://www.tianya.cn/t/1.shtml", true},
        {"a short folder, another page", QStringLiteral("http://www.tianya.cn/t/1.shtml"),
         "http://www.tianya.cn/t/2.shtml", false},
        {"a page address that is the thread's and more", QStringLiteral("http://www.tianya.cn/t/1.shtml"),
         "http://www.tianya.cn/t/1.shtml?from=old", false},
    };
    // A new ClassicLayout is made for each case, so no answer can depend on the case before it.
    for (const auto& c : cases)
        EXPECT_EQ(ClassicLayout().isPageOfThread(QString::fromUtf8(c.page), c.thread), c.belongs)
            << c.name;
}
