#pragma once

class QHostAddress;

// Whether an address is one of the Internet's. A page from the web may name
// any address; one on this machine or on the reader's own network (a
// router's admin page, a printer, a development server) must never be asked
// for on its behalf.
namespace PublicAddress {

// False for loopback, unspecified, link-local, private, shared (carrier-grade
// NAT), multicast, broadcast and reserved addresses, and for IPv6 addresses
// that carry such an IPv4 address (mapped, compatible, NAT64, 6to4).
bool isPublic(const QHostAddress& address);

} // namespace PublicAddress
