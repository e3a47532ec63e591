/*
 * Decides whether a request may be sent and, for a looked-up name without a proxy, rewrites it to
 * go to the address that was checked. The check method tries the cheap answers first: the page's
 * own host, then a host written as a literal address, then names that only a proxy could reach
 * locally. What remains goes to HostLookup, whose answer is judged in a callback. Each path ends
 * in one Target handed to done.
 */
#include "net/AddressGuard.h"

#include "net/HostLookup.h"
#include "net/PlainHost.h"
#include "net/PublicAddress.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QTimer>

namespace {

int portOf(const QUrl& address)
{
    // With no port given, https counts as 443 and other schemes as 80, so an address with ":80"
    // written out equals the same http address without it.
    return address.port(address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                            ? 443
                            : 80);
}

bool allPublic(const QList<QHostAddress>& addresses)
{
    // Without this an empty list would pass, since the loop would find nothing to object to.
    if (addresses.isEmpty())
        return false;
    for (const QHostAddress& address : addresses) {
        if (!PublicAddress::isPublic(address))
            return false;
    }
    return true;
}

AddressGuard::Target allowing(const QNetworkRequest& request)
{
    AddressGuard::Target target;
    target.request = request;
    return target;
}

AddressGuard::Target refusing()
{
    AddressGuard::Target target;
    target.refused = true;
    return target;
}

} // namespace

AddressGuard::AddressGuard(QNetworkAccessManager& manager, HostLookup& lookup,
                           const QUrl& pageAddress)
    : mManager(manager), mLookup(lookup), mPageAddress(pageAddress)
{
}

QNetworkRequest AddressGuard::pinnedTo(const QNetworkRequest& request, const QHostAddress& address)
{
    QUrl url = request.url();
    const QString name = url.host(QUrl::FullyEncoded);
    QNetworkRequest to = request;
    // The host is already this literal address, so there is no name to keep and nothing to
    // replace.
    if (QHostAddress(name) == address)
        return to;
    QByteArray host = name.toUtf8();
    // QUrl gives -1 when no port is written; the header then carries the name alone, otherwise a
    // form such as "forum.example:8080".
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    // A scope such as "%eth0" means something only on this machine and is left out of the URL's
    // host.
    QHostAddress bare = address;
    bare.setScopeId(QString());
    url.setHost(bare.toString());
    to.setUrl(url);
    to.setRawHeader("Host", host);
    to.setPeerVerifyName(name);
    return to;
}

bool AddressGuard::isPageHost(const QUrl& address) const
{
    // The ports must match as well: the same host over http (80) and over https (443) is not the
    // same page host.
    return mPageAddress.isValid() && !mPageAddress.host().isEmpty() &&
           plainHost(address) == plainHost(mPageAddress) &&
           portOf(address) == portOf(mPageAddress);
}

bool AddressGuard::goesThroughProxy(const QUrl& address) const
{
    QNetworkProxy proxy = mManager.proxy();
    if (mManager.proxyFactory()) {
        // A factory set on the manager goes before its fixed proxy. An empty answer yields a
        // default-constructed proxy, whose type is DefaultProxy, and so counts as no proxy below.
        proxy = mManager.proxyFactory()->queryProxy(QNetworkProxyQuery(address)).value(0);
    } else if (proxy.type() == QNetworkProxy::DefaultProxy) {
        proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address)).value(0);
    }
    return proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy;
}

bool AddressGuard::isLocalName(const QString& host)
{
    QString name = host.toLower();
    // A fully qualified name may end in a dot: "printer.lan." has to match ".lan", and
    // "localhost." has to count as a name without a dot.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.contains(QLatin1Char('.')))
        return true;
    static const QLatin1String localDomains[] = {
        QLatin1String(".localhost"), QLatin1String(".local"),    QLatin1String(".localdomain"),
        QLatin1String(".internal"),  QLatin1String(".intranet"), QLatin1String(".lan"),
        QLatin1String(".home"),      QLatin1String(".corp"),     QLatin1String(".home.arpa"),
    };
    for (const QLatin1String domain : localDomains) {
        if (name.endsWith(domain))
            return true;
    }
    return false;
}

void AddressGuard::check(const QNetworkRequest& request, QObject* context, Done done) const
{
    const QUrl address = request.url();
    const QString host = plainHost(address);
    const QHostAddress literal(host);
    // An outcome known without a look-up still comes on the event loop.
    const auto answerLater = [context, &done](const Target& target) {
        // The lambda takes its own copy of done, because the reference held outside ends with
        // check. The timer is tied to context and does not fire once that is gone.
        QTimer::singleShot(0, context, [done, target] { done(target); });
    };
    // Comes before the literal test, so a forum reached by a private address can still serve its
    // own pictures.
    if (isPageHost(address))
        return answerLater(allowing(request));
    if (!literal.isNull())
        return answerLater(PublicAddress::isPublic(literal) ? allowing(request) : refusing());
    // Asked only of names: the proxy factory may have to work it out.
    const bool proxied = goesThroughProxy(address);
    // A local name must be stopped here when proxied: if its look-up failed, the callback would
    // pass it on to the proxy. Without a proxy it is looked up and judged by its addresses.
    if (host.isEmpty() || (proxied && isLocalName(host)))
        return answerLater(refusing());
    mLookup.lookUp(host, context, [done, request, proxied](const HostLookup::Answer& found) {
        if (!found.addresses.isEmpty()) {
            if (!allPublic(found.addresses))
                return done(refusing());
            // Through a proxy the proxy connects; here the checked address.
            return done(allowing(proxied ? request
                                         : pinnedTo(request, found.addresses.constFirst())));
        }
        // The proxy may know names this machine does not.
        if (proxied)
            return done(allowing(request));
        // Here refused stays false; the failure text alone makes ok() false and tells a failed
        // look-up from a refusal.
        Target failed;
        failed.failure = QCoreApplication::translate("AddressGuard", "找不到服务器 %1（%2）")
                             .arg(request.url().host(), found.error);
        done(failed);
    });
}
