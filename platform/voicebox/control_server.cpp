#include "platform/voicebox/control_server.h"

#include "platform/voicebox/control_commands.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace voicebox {
namespace {

constexpr qint64 MaximumCommandBytes = 4096;

// The user id of the process at the other end of a connected local socket.
bool PeerIsThisUser(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int descriptor = static_cast<int>(socket->socketDescriptor());
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace

QString ControlSocketPath(const QString &appPath)
{
    return appPath + QStringLiteral("voicebox-control");
}

ControlServer::ControlServer(QObject *parent) : QObject(parent) {}

ControlServer::~ControlServer()
{
    if (m_server)
        m_server->close();
}

bool ControlServer::listen(const QString &socketPath, QString *error)
{
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    if (!m_server->listen(socketPath)) {
        *error = m_server->errorString();
        return false;
    }
    m_socketPath = socketPath;
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::onNewConnection);
    return true;
}

void ControlServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->write("ERR not allowed\n");
            socket->disconnectFromServer();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void ControlServer::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaximumCommandBytes) {
            socket->write("ERR command too long\n");
            socket->disconnectFromServer();
        }
        return;
    }
    const QString line = QString::fromUtf8(socket->readLine(MaximumCommandBytes));
    socket->write(ExecuteControlCommand(line).toUtf8() + '\n');
    socket->disconnectFromServer();
}

QString SendControlCommand(const QString &socketPath, const QString &command, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return QStringLiteral("ERR cannot reach %1: %2").arg(socketPath, socket.errorString());
    QString single = command;
    single.replace(u'\n', u' ');
    socket.write(single.toUtf8() + '\n');
    socket.flush();
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return QStringLiteral("ERR the program closed the connection");
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (socket.canReadLine())
                break;
            return QStringLiteral("ERR no answer from %1").arg(socketPath);
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

} // namespace voicebox
