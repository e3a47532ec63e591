// The board and id that name a thread, read from its addresses in every
// form, and kept in the library as "<board>-<id>".
#include "forum/ThreadKey.h"

#include <gtest/gtest.h>

// Checks how a thread's board and id are taken out of an address, and how the pair is written as
// text and as an address again. ThreadKey::ofAddress reads the older path form, the "post-" form
// and either of them behind an archive's path, and gives no key for anything else. The text form
// and laterAddress are then checked as round trips: what a key writes must read back as an equal
// key.
TEST(ThreadKey, EveryAddressFormOfAThreadNamesItsBoardAndId)
{
    // The page number is not part of the key: "post-16-627945-3" gives "16-627945". In the older
    // form the folder between board and file is dropped as well, so "worldlook/1/223829.shtml"
    // gives "worldlook-223829".
    const struct
    {
        const char* address;
        const char* key; // "" for none
    } cases[] = {
        {"http://www.tianya.cn/publicforum/content/worldlook/1/223829.shtml", "worldlook-223829"},
        {"http://www.tianya.cn/techforum/content/16/1/627945.shtml", "16-627945"},
        {"http://cache.tianya.cn/publicforum/content/no05/1/12.shtml", "no05-12"},
        {"http://bbs.tianya.cn/post-worldlook-223829-1.shtml", "worldlook-223829"},
        {"https://bbs.tianya.cn/post-16-627945-3.shtml", "16-627945"},
        {"http://bbs.tianya.cn/m/post-free-4000001-2.shtml", "free-4000001"},
        {"bbs.tianya.cn/post-free-1-1.shtml", "free-1"},
        {"  http://bbs.tianya.cn/post-free-1-1.shtml\n", "free-1"},
        {"http://bbs.tianya.cn/post-free-1-1.shtml?from=list#5", "free-1"},
        {"http://bbs.tianya.cn/post-free-1-1.shtml#post-house-2-1.shtml", "free-1"},
        {"http://127.0.0.1:8080/post-free-1-1.shtml", "free-1"},
        // An archive's capture holds the forum's address after its own path.
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-1.shtml", "free-1"},
        {"http://web.archive.org/web/20150101000000/http://www.tianya.cn/publicforum/content/free/"
         "1/7.shtml",
         "free-7"},
        // A thread named only in a query is not this page's.
        {"http://bbs.tianya.cn/jump?to=/post-free-1-1.shtml", ""},
        {"http://bbs.tianya.cn/post-free-1-1.shtml/x", ""},
        {"http://bbs.tianya.cn/post-free-1.shtml", ""},
        {"http://bbs.tianya.cn/post-free-x-1.shtml", ""},
        {"http://bbs.tianya.cn/post--1-1.shtml", ""},
        {"http://bbs.tianya.cn/post-free-1-1.html", ""},
        {"http://bbs.tianya.cn/list-free-1.shtml", ""},
        // Longer than any board or id the library keeps.
        {"http://bbs.tianya.cn/post-abcdefghijabcdefghijabcdefghijabc-1-1.shtml", ""},
        {"http://bbs.tianya.cn/post-free-1234567890123456789-1.shtml", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::optional<ThreadKey> key = ThreadKey::ofAddress(QString::fromUtf8(c.address));
        // No key is turned into an empty string, which equals the "" of the table, so one
        // comparison covers both outcomes.
        EXPECT_EQ(key ? key->text() : QString(), QString::fromUtf8(c.key)) << c.address;
    }
}

// Reading the stored form is stricter than reading an address: a space before or after the text is
// refused here, while ofAddress accepts white space around an address.
TEST(ThreadKey, TheLibrarysFormReadsBackAsTheSameKey)
{
    const ThreadKey key{QStringLiteral("no05"), QStringLiteral("223829")};
    EXPECT_EQ(key.text(), QStringLiteral("no05-223829"));
    // fromText gives an optional, which equals a plain key only when it holds one, so a refusal
    // fails here too.
    EXPECT_EQ(ThreadKey::fromText(key.text()), key);
    for (const char* text : {"", "free", "free-", "-1", "free-1-2", "free-x", "fr ee-1", " free-1",
                             "free-1 ", "免费-1"})
        EXPECT_FALSE(ThreadKey::fromText(QString::fromUtf8(text))) << text;
}

// Without an argument the address is that of page 1. Page 4 leads back to the same key, because
// reading drops the page number.
TEST(ThreadKey, AThreadsLaterAddressNamesItAgain)
{
    const ThreadKey key{QStringLiteral("16"), QStringLiteral("627945")};
    EXPECT_EQ(key.laterAddress(), QStringLiteral("http://bbs.tianya.cn/post-16-627945-1.shtml"));
    EXPECT_EQ(key.laterAddress(4), QStringLiteral("http://bbs.tianya.cn/post-16-627945-4.shtml"));
    EXPECT_EQ(ThreadKey::ofAddress(key.laterAddress(4)), key);
}
