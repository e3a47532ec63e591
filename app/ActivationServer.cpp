#include "app/ActivationServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace {
// The whole of what a later start sends; the newline ends it, so no longer
// message can begin with it by chance.
const QByteArray kRequest = QByteArrayLiteral("velmora:bring-to-front\n");

// Room a socket address has for its path, less what the server adds to the
// name while it sets the socket's permissions.
constexpr qsizetype kLongestName = 90;
} // namespace

ActivationServer::ActivationServer(QObject* parent)
    : QObject(parent), mServer(new QLocalServer(this))
{
    // The socket file itself admits only its owner, wherever it lies.
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(mServer, &QLocalServer::newConnection, this, &ActivationServer::acceptConnections);
}

ActivationServer::~ActivationServer() = default;

QString ActivationServer::nameFor(const QString& lockPath)
{
    const QFileInfo lock(lockPath);
    const QString beside = lock.absolutePath() + QLatin1Char('/') + lock.completeBaseName() +
                           QStringLiteral(".socket");
    if (QFile::encodeName(beside).size() <= kLongestName)
        return beside;
    // The lock's path, made short: still one name per user and lock.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(lock.absoluteFilePath()),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(24);
    return QDir::tempPath() + QStringLiteral("/velmora-") + QString::fromLatin1(digest) +
           QStringLiteral(".socket");
}

bool ActivationServer::listen(const QString& name)
{
    if (mServer->isListening())
        return true;
    QLocalServer::removeServer(name);
    return mServer->listen(name);
}

bool ActivationServer::isListening() const
{
    return mServer->isListening();
}

void ActivationServer::acceptConnections()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        // Bounds what the socket takes in before it is read.
        socket->setReadBufferSize(kRequest.size());
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(mIdleMs, socket, [socket] { socket->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, received] { readRequest(*socket, *received); });
        if (socket->bytesAvailable() > 0)
            readRequest(*socket, *received);
    }
}

void ActivationServer::readRequest(QLocalSocket& socket, QByteArray& received)
{
    // Answered already, or dropped.
    if (received.size() == kRequest.size() || !socket.isReadable())
        return;
    received += socket.read(kRequest.size() - received.size());
    if (!kRequest.startsWith(received)) {
        socket.abort();
        return;
    }
    if (received.size() < kRequest.size())
        return;
    socket.disconnectFromServer();
    emit activationRequested();
}

bool ActivationServer::requestActivation(const QString& name, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (!socket.waitForConnected(waitMs))
        return false;
    if (socket.write(kRequest) != kRequest.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}
