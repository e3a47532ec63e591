// The Web Archive's addresses, its listing and its 429s as the program
// reads them.
#include "net/ArchiveAddress.h"
#include "net/ArchiveGate.h"
#include "net/ArchiveListing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "Eventually.h"

#include <gtest/gtest.h>

namespace {

// Each typed address goes through parse, and the three parts of the result are compared one by
// one. A row with an empty timestamp stands for an address that must be refused; its other two
// fields are not looked at.
TEST(ArchiveAddress, CaptureAddressesAreTakenApartInEveryFormReadersFindThem)
{
    struct Case
    {
        const char* typed;
        const char* timestamp; // "" when the address is no capture
        const char* flag;
        const char* original;
    };
    const Case cases[] = {
        {"http://web.archive.org/web/20150301123456/http://bbs.tianya.cn/post-free-1-1.shtml", "20150301123456", "",
         "http://bbs.tianya.cn/post-free-1-1.shtml"},
        {"https://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-2.shtml", "2015", "id_",
         "http://bbs.tianya.cn/post-free-1-2.shtml"},
        {"  WEB.ARCHIVE.ORG/web/20120101000000/www.tianya.cn/publicforum/content/free/1/9.shtml ", "20120101000000", "",
         "http://www.tianya.cn/publicforum/content/free/1/9.shtml"},
        // The scheme's slashes folded to one, as some links carry it.
        {"http://web.archive.org/web/2016/https:/bbs.tianya.cn/m/post-free-1-1.shtml", "2016", "",
         "https://bbs.tianya.cn/m/post-free-1-1.shtml"},
        // The captured address keeps its own query.
        {"http://web.archive.org/web/2016/http://bbs.tianya.cn/post-free-1-1.shtml?x=1&y=2", "2016", "",
         "http://bbs.tianya.cn/post-free-1-1.shtml?x=1&y=2"},
        {"http://web.archive.org/web/2016im_/http://img3.laibafile.cn/p/m/1.jpg", "2016", "im_",
         "http://img3.laibafile.cn/p/m/1.jpg"},
        // Not captures: another host, the archive's own pages, a capture of
        // the archive, no timestamp.
        {"http://archive.example.org/web/2016/http://bbs.tianya.cn/post-free-1-1.shtml", "", "", ""},
        {"http://web.archive.org/cdx/search/cdx?url=bbs.tianya.cn", "", "", ""},
        {"http://web.archive.org/web/2016/http://web.archive.org/web/2015/x", "", "", ""},
        {"http://web.archive.org/web/*/bbs.tianya.cn/post-free-1-1.shtml", "", "", ""},
        {"http://web.archive.org/web/2016/", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<ArchiveAddress::Capture> capture = ArchiveAddress::parse(QString::fromUtf8(c.typed));
        if (*c.timestamp == '\0') {
            EXPECT_FALSE(capture.has_value());
            // An address that is no capture comes back from originalOf exactly as it went in.
            EXPECT_EQ(ArchiveAddress::originalOf(QString::fromUtf8(c.typed)), QString::fromUtf8(c.typed));
            continue;
        }
        // The ASSERT ends the test here because the lines below read through the optional, which
        // is undefined when it is empty.
        ASSERT_TRUE(capture.has_value());
        EXPECT_EQ(capture->timestamp.toStdString(), c.timestamp);
        EXPECT_EQ(capture->flag.toStdString(), c.flag);
        EXPECT_EQ(capture->original.toStdString(), c.original);
        // Built again, the capture reads back the same.
        const auto again = ArchiveAddress::parse(ArchiveAddress::capture(capture->timestamp, capture->flag, capture->original));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->original, capture->original);
    }
}

// The query is checked piece by piece, so the order of its parameters may change without breaking
// the test.
TEST(ArchiveAddress, AListingAsksForEveryPageOfTheThreadAndOnlyPagesServedWhole)
{
    const QString listing = ArchiveAddress::listingByPrefix(QStringLiteral("bbs.tianya.cn/post-free-1-"));
    EXPECT_TRUE(listing.startsWith(QStringLiteral("http://web.archive.org/cdx/search/cdx?"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("url=bbs.tianya.cn/post-free-1-"))) << listing.toStdString();
    // With a prefix match "post-free-1-" takes in post-free-1-1.shtml, post-free-1-2.shtml and the
    // pages after them in one listing.
    EXPECT_TRUE(listing.contains(QStringLiteral("matchType=prefix")));
    EXPECT_TRUE(listing.contains(QStringLiteral("output=json")));
    EXPECT_TRUE(listing.contains(QStringLiteral("filter=statuscode:200")));
    // A listing of one address leaves matchType out, and the archive then matches that address
    // alone.
    EXPECT_FALSE(ArchiveAddress::listingOf(QStringLiteral("http://www.tianya.cn/a.shtml")).contains(QStringLiteral("matchType")));
}

TEST(ArchiveListing, OnlyCapturesOfPagesServedWholeAreRead)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        // Tells an answer that is no listing from a listing with no captures: both give no rows,
        // but the second is still ok.
        bool ok;
        QStringList timestamps;
    };
    // Columns are found by the names in the first row, not by their place: where urlkey leads, the
    // timestamp comes third. The 302 of 2023 is dropped by its status, while tables without a
    // statuscode column keep their rows. Of the five rows in the "no capture" case, the short
    // timestamp, the two numbers, the bare text and the empty original go, which leaves one.
    const Case cases[] = {
        {"never captured: nothing", "", true, {}},
        {"never captured: an empty table", "[]", true, {}},
        {"rows after the names",
         R"([["timestamp","original","statuscode"],["20140301000000","http://bbs.tianya.cn/post-free-1-1.shtml","200"],)"
         R"(["20230601000000","http://bbs.tianya.cn/post-free-1-1.shtml","302"],["20160501000000","http://bbs.tianya.cn:80/post-free-1-2.shtml","200"]])",
         true, {QStringLiteral("20140301000000"), QStringLiteral("20160501000000")}},
        {"fields in the archive's own order",
         R"([["urlkey","original","timestamp"],["cn,tianya,bbs)/post-free-1-1.shtml","http://bbs.tianya.cn/post-free-1-1.shtml","20150101000000"]])",
         true, {QStringLiteral("20150101000000")}},
        {"rows that are no capture are left out",
         R"([["timestamp","original"],["2015","http://x/"],[1,2],"text",["20150101000000",""],["20150101000000","http://bbs.tianya.cn/a"]])",
         true, {QStringLiteral("20150101000000")}},
        {"no listing at all", "<html>Service Unavailable</html>", false, {}},
        {"names without a timestamp", R"([["original"],["http://x/"]])", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArchiveListing::Read read = ArchiveListing::read(c.json);
        EXPECT_EQ(read.ok, c.ok);
        QStringList timestamps;
        for (const ArchiveListing::Row& row : read.rows)
            timestamps.append(row.timestamp);
        // Comparing whole lists checks the order of the rows as well as their number.
        EXPECT_EQ(timestamps, c.timestamps);
    }
}

// The present time is handed in, so a date gives an exact result: 12:01:30 less 12:00:00 is 90
// seconds, or 90000 ms. A date already past gives 0, ask again at once, which is kept apart from
// -1, no usable value. A negative number of seconds counts as unusable too.
TEST(ArchiveGate, RetryAfterIsReadAsSecondsOrAsADate)
{
    const QDateTime now(QDate(2026, 12, 19), QTime(12, 0, 0), QTimeZone::utc());
    struct Case
    {
        QByteArray value;
        qint64 ms;
    };
    const Case cases[] = {
        {"30", 30000},
        {" 0 ", 0},
        {"Sat, 19 Dec 2026 12:01:30 GMT", 90000},
        {"Sat, 19 Dec 2026 11:00:00 GMT", 0}, // already past
        {"", -1},
        {"soon", -1},
        {"-5", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveGate::retryAfterMs(c.value, now), c.ms) << c.value.toStdString();
}

TEST(ArchiveGate, OneRequestAtATimeAndA429AskedAgainBeforeTheOthers)
{
    ArchiveGate gate(ArchiveGate::Pace{0, 0, 10, 60000, 3});
    QStringList log;
    QList<ArchiveGate::Ticket> tickets(3);
    // The number is copied into the callback, which may run after the loop has moved on. The gate
    // keeps the callback and runs it again after a refusal, so whatever it captures must last
    // beyond the first call.
    for (int i = 0; i < 3; ++i)
        tickets[i] = gate.enter([&log, i] { log.append(QStringLiteral("go %1").arg(i)); });
    EXPECT_EVENTUALLY(!log.isEmpty(), 10000);
    // Only the first is let through while it is on its way.
    QTest::qWait(20);
    EXPECT_EQ(log, QStringList{QStringLiteral("go 0")});
    // It was refused: it goes again first, after the wait.
    EXPECT_TRUE(gate.leave(tickets[0], 429, "0"));
    EXPECT_EVENTUALLY(log.size() == 2, 10000);
    EXPECT_EQ(log, (QStringList{QStringLiteral("go 0"), QStringLiteral("go 0")}));
    // What leave returns says whether the gate will run the request again: true after the 429
    // above, false after this 200. It is false as well when the gate gives up, so a caller needs
    // gaveUp to tell the two apart.
    EXPECT_FALSE(gate.leave(tickets[0], 200, QByteArray()));
    EXPECT_EVENTUALLY(log.size() == 3, 10000);
    EXPECT_EQ(log.last(), QStringLiteral("go 1"));
    // A withdrawn request on its way frees the way for the next.
    gate.withdraw(tickets[1]);
    // Ticket 1 never calls leave; withdraw alone has to free its place, or "go 2" would never be
    // logged.
    EXPECT_EVENTUALLY(log.size() == 4, 10000);
    EXPECT_EQ(log.last(), QStringLiteral("go 2"));
    // Refused again and again, the gate gives up and lets nothing more through.
    EXPECT_TRUE(gate.leave(tickets[2], 429, QByteArray()));
    // The refusal carried no Retry-After, and the gate still asks again by itself, adding another
    // "go 2".
    EXPECT_EVENTUALLY(log.size() == 5, 10000);
    EXPECT_TRUE(gate.leave(tickets[2], 429, QByteArray()));
    EXPECT_EVENTUALLY(log.size() == 6, 10000);
    // This is the third 429 in a row for ticket 2. The one that ticket 0 met before its 200 does
    // not count, or the gate would have given up one refusal earlier.
    EXPECT_FALSE(gate.leave(tickets[2], 429, QByteArray()));
    EXPECT_TRUE(gate.gaveUp());
    const qsizetype before = log.size();
    gate.enter([&log] { log.append(QStringLiteral("late")); });
    QTest::qWait(30);
    // The wait before this runs the event loop, so a callback that was let through would have made
    // the log longer.
    EXPECT_EQ(log.size(), before);
}

TEST(ArchiveGate, ListingsAreSpacedFurtherApartThanCaptures)
{
    // The 300 here is the gap in milliseconds that the last check demands between the two
    // listings.
    ArchiveGate gate(ArchiveGate::Pace{0, 300, 10, 60000, 6});
    QElapsedTimer clock;
    clock.start();
    QList<qint64> startedAt;
    QList<ArchiveGate::Ticket> tickets;
    const auto enter = [&](ArchiveGate::Kind kind) {
        tickets.append(gate.enter([&] { startedAt.append(clock.elapsed()); }, kind));
    };
    enter(ArchiveGate::Kind::Listing);
    enter(ArchiveGate::Kind::Capture);
    enter(ArchiveGate::Kind::Listing);
    // Each request must leave before the next can start, so the loop waits for a start and then
    // leaves with the ticket of the same index. That pairing holds because the three start in the
    // order they entered.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EVENTUALLY(startedAt.size() == i + 1, 10000);
        gate.leave(tickets.at(i), 200, QByteArray());
    }
    // Guards the at(2) below. The gap is measured from the first listing, not from the capture
    // between, and has no upper bound, since a slow machine can only stretch it.
    ASSERT_EQ(startedAt.size(), 3);
    // The capture goes at once; the second listing waits for its turn.
    EXPECT_GE(startedAt.at(2) - startedAt.at(0), 300);
}

// A single 429 is enough here: its Retry-After of 3600 seconds is 3600000 ms, and the gate gives
// up instead of waiting, where the "0" in the test above was simply asked again.
TEST(ArchiveGate, AWaitLongerThanAnyoneWaitsEndsTheAsking)
{
    ArchiveGate gate(ArchiveGate::Pace{0, 0, 10, 5000, 6});
    bool asked = false;
    const ArchiveGate::Ticket ticket = gate.enter([&asked] { asked = true; });
    EXPECT_EVENTUALLY(asked, 10000);
    // Another request waits behind the one on its way.
    bool waitingRan = false, waitingRefused = false;
    // The third argument is called in place of the first once the gate has given up, so a waiting
    // request hears one or the other.
    gate.enter([&] { waitingRan = true; }, ArchiveGate::Kind::Capture, [&] { waitingRefused = true; });
    EXPECT_FALSE(gate.leave(ticket, 429, "3600"));
    EXPECT_TRUE(gate.gaveUp());
    // Nobody is left waiting for ever: the one waiting is told, and so is
    // one that comes later.
    EXPECT_EVENTUALLY(waitingRefused, 10000);
    bool laterRefused = false;
    gate.enter([] {}, ArchiveGate::Kind::Listing, [&] { laterRefused = true; });
    EXPECT_EVENTUALLY(laterRefused, 10000);
    // Checked last, after both refusals have come in, so the event loop has had its chance to run
    // the waiting request by mistake.
    EXPECT_FALSE(waitingRan);
}

} // namespace
