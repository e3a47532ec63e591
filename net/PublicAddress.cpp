/*
 * Tells the Internet's addresses from others by ruling out listed ranges: a valid address that no
 * list names counts as public. isPublic takes IPv4 straight to the IPv4 list. An IPv6 address
 * found to carry an IPv4 one is judged by that one alone, and the rest go through the IPv6 list.
 * The lists are built on first use and do not change.
 */
#include "net/PublicAddress.h"

#include <QHostAddress>
#include <QPair>

#include <array>
#include <optional>

namespace PublicAddress {

namespace {

using Subnet = QPair<QHostAddress, int>;

const std::array<Subnet, 15>& localIpv4()
{
    static const std::array<Subnet, 15> subnets = {
        QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),       // this network
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),      // private
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),   // carrier-grade NAT
        QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),     // loopback
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),  // link-local
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),   // private
        QHostAddress::parseSubnet(QStringLiteral("192.0.0.0/24")),    // protocol assignments
        QHostAddress::parseSubnet(QStringLiteral("192.0.2.0/24")),    // documentation
        QHostAddress::parseSubnet(QStringLiteral("192.88.99.0/24")),  // 6to4 relays
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),  // private
        QHostAddress::parseSubnet(QStringLiteral("198.18.0.0/15")),   // benchmarking
        QHostAddress::parseSubnet(QStringLiteral("198.51.100.0/24")), // documentation
        QHostAddress::parseSubnet(QStringLiteral("203.0.113.0/24")),  // documentation
        QHostAddress::parseSubnet(QStringLiteral("224.0.0.0/4")),     // multicast
        QHostAddress::parseSubnet(QStringLiteral("240.0.0.0/4")),     // reserved, broadcast
    };
    return subnets;
}

const std::array<Subnet, 9>& localIpv6()
{
    static const std::array<Subnet, 9> subnets = {
        QHostAddress::parseSubnet(QStringLiteral("::/127")),       // unspecified, loopback
        QHostAddress::parseSubnet(QStringLiteral("100::/64")),     // discard
        QHostAddress::parseSubnet(QStringLiteral("2001::/32")),    // Teredo tunnels
        QHostAddress::parseSubnet(QStringLiteral("2001:db8::/32")), // documentation
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),     // unique local
        QHostAddress::parseSubnet(QStringLiteral("fe80::/10")),    // link-local
        QHostAddress::parseSubnet(QStringLiteral("fec0::/10")),    // site-local
        QHostAddress::parseSubnet(QStringLiteral("ff00::/8")),     // multicast
        QHostAddress::parseSubnet(QStringLiteral("::/96")),        // IPv4-compatible
    };
    return subnets;
}

// Expects an IPv4 address: isInSubnet is false across protocols, so an IPv6 one would pass every
// test here.
bool isPublicIpv4(const QHostAddress& address)
{
    for (const Subnet& subnet : localIpv4()) {
        if (address.isInSubnet(subnet))
            return false;
    }
    return true;
}

// The IPv4 address an IPv6 address stands for, where it stands for one.
std::optional<QHostAddress> embeddedIpv4(const Q_IPV6ADDR& bytes)
{
    static const Subnet mapped = QHostAddress::parseSubnet(QStringLiteral("::ffff:0:0/96"));
    static const Subnet nat64 = QHostAddress::parseSubnet(QStringLiteral("64:ff9b::/96"));
    static const Subnet localNat64 = QHostAddress::parseSubnet(QStringLiteral("64:ff9b:1::/48"));
    static const Subnet sixToFour = QHostAddress::parseSubnet(QStringLiteral("2002::/16"));
    const QHostAddress address(bytes);
    // Joins four bytes, the highest first. Each is widened to quint32 before its shift, so a first
    // byte of 128 or more cannot run into a sign bit.
    auto fromBytes = [&bytes](int first) {
        return QHostAddress(quint32(bytes[first]) << 24 | quint32(bytes[first + 1]) << 16 |
                            quint32(bytes[first + 2]) << 8 | quint32(bytes[first + 3]));
    };
    if (address.isInSubnet(mapped) || address.isInSubnet(nat64) || address.isInSubnet(localNat64))
        return fromBytes(12);
    if (address.isInSubnet(sixToFour))
        return fromBytes(2);
    return std::nullopt;
}

} // namespace

bool isPublic(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isPublicIpv4(address);
    // This also refuses QHostAddress::Any, whose protocol is neither of the two.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    if (const auto ipv4 = embeddedIpv4(bytes))
        return isPublicIpv4(*ipv4);
    for (const Subnet& subnet : localIpv6()) {
        if (address.isInSubnet(subnet))
            return false;
    }
    return true;
}

} // namespace PublicAddress
