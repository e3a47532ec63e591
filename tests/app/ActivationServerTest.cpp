#include "app/ActivationServer.h"
#include "app/InstanceLock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Two starts of the program on one lock folder, as two processes would have
// them: each its own lock and socket objects.
struct TwoStarts
{
    QString folder() const { return dir.path(QStringLiteral("run")); }
    QString socketName() const { return ActivationServer::nameFor(first.path()); }

    TempDir dir;
    InstanceLock first{folder()};
    InstanceLock second{folder()};
};

// What a run that crashed leaves behind: a socket file nobody listens on.
bool leaveDeadSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Waits until spy has seen count signals in all.
bool reaches(const QSignalSpy& spy, int count)
{
    return QTest::qWaitFor([&] { return spy.count() >= count; }, kWaitMs) && spy.count() == count;
}

// The bytes a later start sends; earlier and later versions must agree.
const QByteArray kRequest = QByteArrayLiteral("velmora:bring-to-front\n");

TEST(ActivationServerTest, SecondStartBringsTheFirstForward)
{
    TwoStarts starts;
    ASSERT_TRUE(starts.first.acquire());
    QSignalSpy asked(&starts.first.activation(), &ActivationServer::activationRequested);

    ASSERT_FALSE(starts.second.acquire());
    EXPECT_FALSE(starts.second.activation().isListening());
    EXPECT_TRUE(starts.second.askHolderToFront());
    ASSERT_TRUE(reaches(asked, 1));
    // The first still holds the lock and still listens for the next start.
    EXPECT_TRUE(starts.first.acquire());
    EXPECT_TRUE(starts.second.askHolderToFront());
    EXPECT_TRUE(reaches(asked, 2));
}

TEST(ActivationServerTest, NothingListeningIsReportedNotAwaited)
{
    TempDir dir;
    InstanceLock alone(dir.path(QStringLiteral("run")));
    EXPECT_FALSE(alone.askHolderToFront());
}

TEST(ActivationServerTest, WhatACrashedRunLeftDoesNotKeepTheFirstStartDeaf)
{
    const struct
    {
        const char* left;
        bool socket;
    } cases[] = {{"a socket nobody listens on", true}, {"a plain file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TwoStarts starts;
        ASSERT_TRUE(QDir().mkpath(starts.folder()));
        if (c.socket) {
            ASSERT_TRUE(leaveDeadSocket(starts.socketName()));
        } else {
            QFile file(starts.socketName());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }

        ASSERT_TRUE(starts.first.acquire());
        EXPECT_TRUE(starts.first.activation().isListening());
        QSignalSpy asked(&starts.first.activation(), &ActivationServer::activationRequested);
        ASSERT_FALSE(starts.second.acquire());
        EXPECT_TRUE(starts.second.askHolderToFront());
        EXPECT_TRUE(reaches(asked, 1));
    }
}

// A socket's address holds only about a hundred bytes of path.
TEST(ActivationServerTest, LockInADeepFolderStillListens)
{
    TempDir dir;
    const QString deep = dir.path(QString(120, QLatin1Char('d')));
    const QString deeper = dir.path(QString(121, QLatin1Char('d')));
    InstanceLock first(deep);
    InstanceLock second(deep);
    EXPECT_NE(ActivationServer::nameFor(first.path()),
              ActivationServer::nameFor(InstanceLock(deeper).path()));

    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.activation().isListening());
    QSignalSpy asked(&first.activation(), &ActivationServer::activationRequested);
    ASSERT_FALSE(second.acquire());
    EXPECT_TRUE(second.askHolderToFront());
    EXPECT_TRUE(reaches(asked, 1));
}

TEST(ActivationServerTest, RequestArrivingInPiecesCounts)
{
    TwoStarts starts;
    ASSERT_TRUE(starts.first.acquire());
    QSignalSpy asked(&starts.first.activation(), &ActivationServer::activationRequested);
    QLocalSocket client;
    client.connectToServer(starts.socketName());
    ASSERT_TRUE(client.waitForConnected(kWaitMs));
    for (qsizetype at = 0; at < kRequest.size(); at += 5) {
        client.write(kRequest.mid(at, 5));
        client.flush();
        QTest::qWait(1);
    }
    EXPECT_TRUE(reaches(asked, 1));
}

// Whatever else connects is hung up on without a word, and the server stays
// free for the real request meanwhile.
TEST(ActivationServerTest, AnythingButTheRequestIsDroppedAndIgnored)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"other protocol", QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n")},
        {"binary", QByteArray("\0\xff\x01\n", 4)},
        {"flood", QByteArray(4 * 1024 * 1024, 'x')},
        {"request with one letter wrong", QByteArrayLiteral("velmora:bring-to-fronT\n")},
        {"junk before the request", QByteArrayLiteral(" ") + kRequest},
        {"request cut short", kRequest.left(kRequest.size() - 1)},
    };
    TwoStarts starts;
    ASSERT_TRUE(starts.first.acquire());
    starts.first.activation().setIdleMs(500);
    QSignalSpy asked(&starts.first.activation(), &ActivationServer::activationRequested);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const auto& c : cases) {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(starts.socketName());
        ASSERT_TRUE(client->waitForConnected(kWaitMs)) << c.what;
        client->write(c.bytes);
        client->flush();
        clients.push_back(std::move(client));
    }

    // The real request is answered while those are still open ...
    EXPECT_TRUE(starts.second.askHolderToFront());
    ASSERT_TRUE(reaches(asked, 1));
    // ... and every one of them is hung up on, none counted.
    for (std::size_t i = 0; i < clients.size(); ++i) {
        QLocalSocket& client = *clients[i];
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client.state() == QLocalSocket::UnconnectedState; }, kWaitMs))
            << cases[i].what;
    }
    EXPECT_EQ(asked.count(), 1);
}
} // namespace
