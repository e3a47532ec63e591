#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Lets a later start of the program ask the running copy to bring its window
// to the front. The running copy listens on a local socket that only its user
// may open; a later start connects, sends the one request it knows and
// leaves. Anything else that arrives is dropped after a few bytes, and a
// connection that says nothing is closed after a while.
class ActivationServer : public QObject
{
    Q_OBJECT
public:
    explicit ActivationServer(QObject* parent = nullptr);
    ~ActivationServer() override;

    // Listens on name, a socket path. A socket already there is taken for
    // one left by a run that crashed and removed, so only the holder of the
    // instance lock may call this.
    bool listen(const QString& name);
    bool isListening() const;

    // A later start's side: sends the request to the copy listening on name.
    // False when nothing listens there or the request could not be sent
    // within waitMs.
    static bool requestActivation(const QString& name, int waitMs = 3000);

    // The socket that belongs to the lock file lockPath: beside it, in the
    // user's own folder, unless that path is too long for a socket.
    static QString nameFor(const QString& lockPath);

    // How long a connection may stay open without completing the request;
    // ten seconds unless set.
    void setIdleMs(int ms) { mIdleMs = ms; }

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    void acceptConnections();
    // Reads what arrived on socket into received, at most up to the
    // request's length; acts on the whole request and drops anything else.
    void readRequest(QLocalSocket& socket, QByteArray& received);

    QLocalServer* mServer;
    int mIdleMs = 10000;
};
