/*
 * Checks which IP addresses count as public, reading each host through QUrl before asking.
 * Addresses on both sides of a range's edge are listed, one list to be turned down and one to be
 * accepted, so an edge that moves shows up.
 */
#include "net/PublicAddress.h"

#include <QHostAddress>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Addresses as a post may write them in a web address, read the way the
// network stack reads them (QUrl does, for the numeric forms of IPv4).
QHostAddress asConnected(const char* host)
{
    // QUrl brings the short and numeric forms to dotted ones first: 127.1, 0x7f.1 and 2130706433
    // all become 127.0.0.1. It also takes the brackets off an IPv6 host.
    return QHostAddress(QUrl(QStringLiteral("http://%1/").arg(QLatin1String(host))).host());
}

// Some IPv6 forms carry an IPv4 address and are judged by it: [2002:c0a8:101::1] holds
// 192.168.1.1.
TEST(PublicAddress, NoAddressOfThisMachineOrALocalNetworkIsPublic)
{
    const char* local[] = {
        "127.0.0.1", "127.1", "127.255.255.254", "2130706433", "0x7f.1", "0177.0.0.1",
        "0x7f000001", "0", "0.0.0.0", "0.1.2.3",
        "10.0.0.1", "10.255.255.255", "172.16.0.1", "172.31.255.255", "192.168.1.1",
        "100.64.0.1", "100.127.255.255", "169.254.169.254", "224.0.0.1", "239.255.255.250",
        "255.255.255.255", "240.0.0.1", "192.0.2.7", "198.18.0.1",
        "[::1]", "[::]", "[fe80::1]", "[febf::1]", "[fc00::1]", "[fd12:3456::1]", "[ff02::1]",
        "[fec0::1]", "[::ffff:127.0.0.1]", "[::ffff:7f00:1]", "[::ffff:10.0.0.1]",
        "[::ffff:192.168.0.1]", "[::127.0.0.1]", "[64:ff9b::7f00:1]", "[64:ff9b::a00:1]",
        "[2002:7f00:1::]", "[2002:c0a8:101::1]", "[2001:db8::1]",
    };
    for (const char* host : local) {
        const QHostAddress address = asConnected(host);
        // A null address is not public either, so a host that failed to parse would pass the next
        // check for the wrong reason.
        EXPECT_FALSE(address.isNull()) << host;
        EXPECT_FALSE(PublicAddress::isPublic(address)) << host << " read as "
                                                       << address.toString().toStdString();
    }
}

TEST(PublicAddress, TheInternetsAddressesArePublic)
{
    const char* web[] = {
        "8.8.8.8",         "1.1.1.1",          "61.135.169.125", "172.15.255.255", "172.32.0.1",
        "100.63.255.255",  "100.128.0.1",      "192.169.0.1",    "11.0.0.1",       "223.255.255.255",
        "169.253.0.1",     "126.255.255.255",  "128.0.0.1",
        "[2001:4860:4860::8888]", "[2400:3200::1]", "[::ffff:8.8.8.8]", "[64:ff9b::808:808]",
        "[2002:808:808::1]",
    };
    for (const char* host : web)
        EXPECT_TRUE(PublicAddress::isPublic(asConnected(host))) << host;
}

TEST(PublicAddress, NoAddressIsNotPublic)
{
    EXPECT_FALSE(PublicAddress::isPublic(QHostAddress()));
    EXPECT_FALSE(PublicAddress::isPublic(QHostAddress(QStringLiteral("not an address"))));
}

} // namespace
