/*
 * Runs a local-socket command channel. listen() binds an owner-only Unix socket with raw system
 * calls and watches it with a QSocketNotifier. onNewConnection() accepts each pending peer into a
 * QLocalSocket, serve() refuses peers of another user, and onReadyRead() reads one
 * newline-terminated command, sends back ExecuteControlCommand's answer and disconnects.
 * SendControlCommand is the client side: it writes one line and waits for one line back. close()
 * tears down the descriptor, notifier and socket file together.
 */
#include "platform/voicebox/control_server.h"

#include "platform/voicebox/control_commands.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace voicebox {
namespace {

// How long a listener out of descriptors waits before it tries to accept again.
constexpr int AcceptRetryMs = 200;

QString SystemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                         QString::fromLocal8Bit(std::strerror(errno)));
}

// The user id of the process at the other end of a connected local socket.
bool PeerIsThisUser(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int descriptor = static_cast<int>(socket->socketDescriptor());
    // A failed credentials query counts as a foreign user, so the peer is refused.
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace

QString ControlSocketPath(const QString &appPath)
{
    // Plain concatenation, so appPath must end with a separator: "/srv/app/" gives
    // "/srv/app/voicebox-control".
    return appPath + QStringLiteral("voicebox-control");
}

ControlServer::ControlServer(QObject *parent) : QObject(parent) {}

ControlServer::~ControlServer()
{
    close();
}

// After the first call the descriptor is -1 and the notifier null, so calling again does nothing;
// the socket file is removed only while a descriptor was open.
void ControlServer::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        QFile::remove(m_socketPath);
    }
}

bool ControlServer::listen(const QString &socketPath, QString *error)
{
    close();
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address supplies the terminating zero, so the path needs one spare byte in
    // sun_path; an empty path is rejected as well.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) {
        *error = QStringLiteral("socket path too long: %1").arg(socketPath);
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        *error = SystemError("socket");
        return false;
    }
    // A stale file of an earlier run is replaced; nobody can connect before listen(), so the
    // mode is owner-only before the first peer comes.
    ::unlink(path.constData());
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    // If bind, chmod or listen fails, the descriptor is closed and any file bind made is removed,
    // so nothing is left open.
    if (::bind(descriptor, generic, sizeof(address)) != 0
        || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0
        || ::listen(descriptor, SOMAXCONN) != 0) {
        *error = SystemError("listen");
        ::close(descriptor);
        ::unlink(path.constData());
        return false;
    }
    m_descriptor = descriptor;
    m_socketPath = socketPath;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ControlServer::onNewConnection);
    return true;
}

void ControlServer::onNewConnection()
{
    // One notifier activation can stand for several queued peers, so accepting repeats until
    // EAGAIN.
    while (m_descriptor >= 0) {
        const int descriptor = ::accept4(m_descriptor, nullptr, nullptr,
                                         SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the peer waits in the backlog until we can.
                m_notifier->setEnabled(false);
                // The timer is tied to the notifier, so if close() deletes the notifier first the
                // retry never fires.
                QTimer::singleShot(AcceptRetryMs, m_notifier,
                                   [notifier = m_notifier] { notifier->setEnabled(true); });
            }
            return;
        }
        auto *socket = new QLocalSocket(this);
        // The socket did not take the descriptor, so it is closed here and the loop moves on to
        // the next peer.
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        serve(socket);
    }
}

void ControlServer::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket)) {
        // Answer once the command has arrived, so the refusal is not lost to a client
        // still writing into a socket we already closed.
        auto refuse = [socket] {
            if (socket->state() != QLocalSocket::ConnectedState)
                return;
            socket->readAll();
            socket->write("ERR not allowed\n");
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, refuse);
        // Whichever comes first, data or the 2000 ms timer, sends the refusal; refuse's state
        // check makes the later one do nothing.
        QTimer::singleShot(2000, socket, refuse);
        if (socket->bytesAvailable() > 0)
            refuse();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    if (socket->bytesAvailable() > 0)
        onReadyRead(socket);
}

void ControlServer::onReadyRead(QLocalSocket *socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    // Looks for the newline only among the first MaximumCommandBytes bytes. With 4096, a newline
    // at index 4095 is accepted, 4096 bytes with no newline are refused, and fewer bytes wait for
    // more.
    const qsizetype end = socket->peek(MaximumCommandBytes).indexOf('\n');
    if (end < 0) {
        if (socket->bytesAvailable() >= MaximumCommandBytes) {
            socket->write("ERR command too long\n");
            socket->disconnectFromServer();
        }
        return;
    }
    // The newline is read and passed on; bytes after it stay unread because the connection ends
    // after one answer.
    const QString line = QString::fromUtf8(socket->read(end + 1));
    socket->write(ExecuteControlCommand(line).toUtf8() + '\n');
    socket->disconnectFromServer();
}

QString SendControlCommand(const QString &socketPath, const QString &command, int timeoutMs)
{
    // One deadline covers connecting and every wait, so timeoutMs bounds the whole exchange.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return QStringLiteral("ERR cannot reach %1: %2").arg(socketPath, socket.errorString());
    QString single = command;
    // The server serves only up to the first newline, so inner newlines become spaces.
    single.replace(u'\n', u' ');
    socket.write(single.toUtf8() + '\n');
    socket.flush();
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return QStringLiteral("ERR the program closed the connection");
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // The wait can fail while a whole line is already buffered; that line is still the
            // answer.
            if (socket.canReadLine())
                break;
            return QStringLiteral("ERR no answer from %1").arg(socketPath);
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}

} // namespace voicebox
