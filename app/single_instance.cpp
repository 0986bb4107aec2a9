/*
 * Keeps one instance per application path. The first process to take a lock file under that path
 * becomes the server on a local socket, named from a hash of the path. A later process connects to
 * that socket and sends a raise line. The server is created only when acquire succeeds. release,
 * which the destructor also calls, closes the server and unlocks the file.
 */
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");

} // namespace

SingleInstance::SingleInstance(const QString &appPath, QObject *parent)
    : QObject(parent),
      m_lock(std::make_unique<QLockFile>(appPath + QStringLiteral("Quenlowcl.lock")))
{
    // Per user and per home folder, so two installations never meet.
    const QByteArray digest =
        QCryptographicHash::hash(appPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The first 16 hex characters of the SHA-256 of the path keep the name short, and different
    // paths give different names.
    m_serverName = QStringLiteral("Quenlowcl-") + QString::fromLatin1(digest);
    // Zero turns off aging, so a long-running first instance's lock is never taken over however
    // old the file is.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    if (m_server)
        m_server->close();
    m_lock->unlock();
}

bool SingleInstance::acquire()
{
    // Waits up to 100 ms. Any error other than LockFailedError, such as a folder that cannot be
    // written, means the lock could not be made.
    if (!m_lock->tryLock(100)) {
        m_heldByAnother = m_lock->error() == QLockFile::LockFailedError;
        return false;
    }
    m_heldByAnother = false;
    m_server = new QLocalServer(this);
    // Only processes of the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left behind is stale.
    QLocalServer::removeServer(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // A failed listen is only warned about. The lock is held, so this process still counts as the
    // first instance.
    if (!m_server->listen(m_serverName))
        qWarning("single instance: cannot listen on %s", qPrintable(m_serverName));
    return true;
}

bool SingleInstance::askRunningToRaise(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RaiseRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::onNewConnection()
{
    // Drains every pending connection. Each socket deletes itself once its peer disconnects.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            // The check compares against "raise" without its newline, and any request that starts
            // with it triggers the handler.
            if (request.startsWith(RaiseRequest.trimmed()) && m_raiseHandler)
                m_raiseHandler();
        });
    }
}
