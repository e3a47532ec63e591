#pragma once

#include <QString>

class QUrl;

// How the program names a picture a post shows. Posts name pictures by web
// address, the forum often by a placeholder with the real address beside it;
// the library keeps one copy per real address, and the pages the program
// builds show it through the program's own picture scheme, so that reading
// fetches nothing.
namespace PictureAddress {

// The scheme the viewer answers from the library.
inline const QString kScheme = QStringLiteral("velmora-picture");
// Characters of the longest address the library keeps a picture for; a
// longer one is no picture address a forum writes.
constexpr int kMaximumSize = 2048;

// The address a picture shows: original when it is a web address (the
// forum's lazy loading puts a placeholder in src), else src when that is
// one; empty when neither is, or the address is too long.
QString real(const QString& src, const QString& original);
// The program's address of the picture at a real address.
QString local(const QString& address);
// The real address a program address names; empty when it names none.
QString fromLocal(const QUrl& local);
// The page a thread's pictures are asked for from. The forum's picture
// host answers a stand-in picture unless the request names a page of the
// forum's later site, whatever form the thread's address took (an old
// one, a copy elsewhere): that page of the thread when its address names
// the thread, else the thread's address itself.
QString refererFor(const QString& threadAddress);
// Whether the host is the forum's picture host, which answers a picture it
// will not give out with one stand-in picture, the same for every address.
bool givesStandIns(const QString& host);

} // namespace PictureAddress
