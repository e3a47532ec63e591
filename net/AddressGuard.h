#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

class HostLookup;
class QHostAddress;
class QNetworkAccessManager;
class QObject;

// Decides where a request for an address found in a stranger's page may go,
// and makes it go only there. A page may name any address; asked for
// without a check, it would make the reader's computer send requests to
// itself or into the reader's own network. The host is looked up first and
// the request is refused when any address it has is not one of the
// Internet's (PublicAddress); an allowed request is sent to the address
// that was checked, so that a name answering differently a moment later
// cannot lead it elsewhere. Through a proxy the proxy connects: then the
// address named is checked, and a name that does not resolve here is left
// to the proxy unless it can only be a local one.
//
// Addresses on the host of the page that named them are asked for as they
// are: a forum on the reader's own network serves its pictures from itself.
class AddressGuard
{
public:
    static QString refusalText()
    {
        return QCoreApplication::translate("AddressGuard", "地址指向本机或局域网，未下载");
    }

    // Where to send a request for an address, or why not to.
    struct Target
    {
        // The request to send: to the checked address, with the name of the
        // host for its Host header and for the certificate.
        QNetworkRequest request;
        // Set when the address may not be asked for at all.
        bool refused = false;
        // Set when the host could not be looked up.
        QString failure;

        bool ok() const { return !refused && failure.isEmpty(); }
    };
    using Done = std::function<void(Target)>;

    // Requests are sent through the manager's proxy settings; names are
    // looked up through lookup; pageAddress is the page the addresses come
    // from (none: no host is trusted).
    AddressGuard(QNetworkAccessManager& manager, HostLookup& lookup, const QUrl& pageAddress = {});

    // Looks at the address and calls done with the outcome on the event
    // loop, never from within check; done is not called once context is
    // gone. The request in the outcome keeps the attributes and headers of
    // the request given.
    void check(const QNetworkRequest& request, QObject* context, Done done) const;

    // Whether the address is on the host of the page the addresses come from.
    bool isPageHost(const QUrl& address) const;
    // Whether a request for the address would go through a proxy.
    bool goesThroughProxy(const QUrl& address) const;
    // Whether a host name can only be one of the reader's own network: a
    // name without a dot, localhost and the local domains.
    static bool isLocalName(const QString& host);
    // The request sent to a checked address of its host in place of the
    // name: the name goes in the Host header and is the certificate's.
    static QNetworkRequest pinnedTo(const QNetworkRequest& request, const QHostAddress& address);

private:
    QNetworkAccessManager& mManager;
    HostLookup& mLookup;
    QUrl mPageAddress;
};
