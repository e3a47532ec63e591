/*
 * Puts addresses to AddressGuard and checks which ones it lets through, refuses or fails to
 * resolve. The fixture holds two network managers, one without a proxy and one with, because the
 * guard judges a host differently in the two cases. Tables of addresses go through expectAll to
 * check, which waits for the guard's callback and turns its answer into an Outcome. The last test
 * calls pinnedTo directly, to see how a request is rewritten for an address already chosen.
 */
#include "Eventually.h"

#include "net/AddressGuard.h"
#include "net/HostLookup.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Refused is the guard's verdict on an address; Failed means that it reported a failure, or gave
// no answer in time.
enum class Outcome { Allowed, Refused, Failed };

const char* nameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Allowed:
        return "allowed";
    case Outcome::Refused:
        return "refused";
    case Outcome::Failed:
        return "failed";
    }
    return "?";
}

class AddressGuardTest : public ::testing::Test
{
protected:
    // What the guard says of the address, and the request it would send.
    Outcome check(const AddressGuard& guard, const QString& address,
                  QNetworkRequest* sent = nullptr)
    {
        std::optional<AddressGuard::Target> target;
        // Declared after target and so destroyed before it: the context given to the guard is gone
        // before the variable that the callback writes to.
        QObject context;
        guard.check(QNetworkRequest(QUrl(address)), &context,
                    [&target](AddressGuard::Target t) { target = std::move(t); });
        // The answer has to come through the event loop, even for a literal address that needs no
        // look-up, so callers can rely on check returning first.
        EXPECT_FALSE(target.has_value()) << "answered before check returned";
        EXPECT_EVENTUALLY(target.has_value(), 20000);
        // The expectation above does not end the function when the wait runs out, so an empty
        // target must be caught here before it is read.
        if (!target)
            return Outcome::Failed;
        if (sent)
            *sent = target->request;
        // Looked at before the failure text, so a refusal that also carries a message still counts
        // as Refused.
        if (target->refused)
            return Outcome::Refused;
        return target->failure.isEmpty() ? Outcome::Allowed : Outcome::Failed;
    }

    void expectAll(const AddressGuard& guard,
                   const QList<std::pair<QString, Outcome>>& cases)
    {
        for (const auto& [address, expected] : cases) {
            const Outcome outcome = check(guard, address);
            EXPECT_EQ(outcome, expected) << address.toStdString() << " was "
                                         << nameOf(outcome) << ", not " << nameOf(expected);
        }
    }

    QNetworkAccessManager direct;
    QNetworkAccessManager proxied;
    HostLookup lookup;

    void SetUp() override
    {
        direct.setProxy(QNetworkProxy::NoProxy);
        // The tests only ask the guard for its verdict and fetch nothing through this manager
        // themselves; what counts is that a proxy is set.
        proxied.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    }
};

TEST_F(AddressGuardTest, WithoutAProxyEveryAddressAHostHasIsLookedAt)
{
    const AddressGuard guard(direct, lookup);
    expectAll(guard, {
        {QStringLiteral("http://127.0.0.1:18777/admin/delete?all=1"), Outcome::Refused},
        {QStringLiteral("http://127.1/x.png"), Outcome::Refused},
        {QStringLiteral("http://2130706433/x.png"), Outcome::Refused},
        {QStringLiteral("http://0x7f.1/x.png"), Outcome::Refused},
        {QStringLiteral("http://0.0.0.0:18777/"), Outcome::Refused},
        {QStringLiteral("http://[::1]/x.png"), Outcome::Refused},
        {QStringLiteral("http://[::ffff:127.0.0.1]/x.png"), Outcome::Refused},
        {QStringLiteral("https://192.168.1.1/cgi-bin/reboot"), Outcome::Refused},
        {QStringLiteral("http://169.254.169.254/latest/meta-data/"), Outcome::Refused},
        // Names that this machine resolves to itself.
        {QStringLiteral("http://localhost:18777/x.png"), Outcome::Refused},
        {QStringLiteral("http://LOCALHOST./x.png"), Outcome::Refused},
        // A public address is asked for; a name nobody knows fails as a
        // look-up does, to be tried again another time.
        {QStringLiteral("http://8.8.8.8/x.png"), Outcome::Allowed},
        {QStringLiteral("http://img3.laibafile.invalid/p/m/1.jpg"), Outcome::Failed},
    });
}

TEST_F(AddressGuardTest, ThroughAProxyTheAddressNamedIsLookedAt)
{
    const AddressGuard guard(proxied, lookup);
    // Names are judged by their form here: a single label such as router, or an ending such as
    // .local or .home.arpa, is refused, while an ordinary public name passes.
    expectAll(guard, {
        {QStringLiteral("http://127.0.0.1:18777/admin"), Outcome::Refused},
        {QStringLiteral("http://127.1/x.png"), Outcome::Refused},
        {QStringLiteral("http://10.1.2.3/x.png"), Outcome::Refused},
        {QStringLiteral("http://[fe80::1]/x.png"), Outcome::Refused},
        {QStringLiteral("http://localhost/x.png"), Outcome::Refused},
        {QStringLiteral("http://a.localhost/x.png"), Outcome::Refused},
        {QStringLiteral("http://router/admin"), Outcome::Refused},
        {QStringLiteral("http://printer.local/x.png"), Outcome::Refused},
        {QStringLiteral("http://nas.home.arpa/x.png"), Outcome::Refused},
        // The proxy may know names this machine does not.
        {QStringLiteral("http://img3.laibafile.cn/p/m/1.jpg"), Outcome::Allowed},
        {QStringLiteral("http://8.8.8.8/x.png"), Outcome::Allowed},
    });
}

TEST_F(AddressGuardTest, ThePagesOwnHostIsTrustedOnItsOwnPortOnly)
{
    const AddressGuard guard(direct, lookup, QUrl(QStringLiteral("http://127.0.0.1:8080/post-free-1-1.shtml")));
    expectAll(guard, {
        {QStringLiteral("http://127.0.0.1:8080/pictures/1.png"), Outcome::Allowed},
        {QStringLiteral("http://127.0.0.1:18777/admin"), Outcome::Refused},
        {QStringLiteral("http://127.0.0.1/admin"), Outcome::Refused},
        {QStringLiteral("http://localhost:8080/pictures/1.png"), Outcome::Refused},
    });
    const AddressGuard byName(proxied, lookup, QUrl(QStringLiteral("http://Forum.LAN/post-free-1-1.shtml")));
    // Case and a final dot make no difference to the match, so forum.lan. equals Forum.LAN;
    // sharing the ending .lan is not enough.
    expectAll(byName, {
        {QStringLiteral("http://forum.lan./pictures/1.png"), Outcome::Allowed},
        {QStringLiteral("http://printer.lan/x.png"), Outcome::Refused},
    });
}

TEST_F(AddressGuardTest, AnAllowedRequestIsSentToTheAddressThatWasChecked)
{
    const struct
    {
        const char* address;
        const char* to;
        const char* url;
        const char* host;
    } cases[] = {
        {"http://img3.laibafile.cn:8080/p/m/1.jpg?x=1", "61.135.169.125",
         "http://61.135.169.125:8080/p/m/1.jpg?x=1", "img3.laibafile.cn:8080"},
        {"https://img3.laibafile.cn/p/m/1.jpg", "2400:3200::1", "https://[2400:3200::1]/p/m/1.jpg",
         "img3.laibafile.cn"},
    };
    for (const auto& c : cases) {
        QNetworkRequest request{QUrl(QString::fromLatin1(c.address))};
        request.setRawHeader("Accept", "image/*");
        // The address replaces the name in the URL, so no second look-up can lead elsewhere. The
        // name lives on in the Host header, with the port if the URL gives one, and as the name
        // that the TLS certificate is checked against.
        const QNetworkRequest sent =
            AddressGuard::pinnedTo(request, QHostAddress(QString::fromLatin1(c.to)));
        EXPECT_EQ(sent.url().toString(), QString::fromLatin1(c.url)) << c.address;
        EXPECT_EQ(sent.rawHeader("Host"), QByteArray(c.host)) << c.address;
        EXPECT_EQ(sent.peerVerifyName(), QStringLiteral("img3.laibafile.cn")) << c.address;
        EXPECT_EQ(sent.rawHeader("Accept"), QByteArray("image/*")) << c.address;
    }
    // A literal address is sent as it is.
    QNetworkRequest sent;
    EXPECT_EQ(check(AddressGuard(direct, lookup), QStringLiteral("http://8.8.8.8/x.png"), &sent),
              Outcome::Allowed);
    EXPECT_EQ(sent.url(), QUrl(QStringLiteral("http://8.8.8.8/x.png")));
    EXPECT_TRUE(sent.rawHeader("Host").isEmpty());
}

} // namespace
