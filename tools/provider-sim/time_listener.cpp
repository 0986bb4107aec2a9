/*
 * Serves the time protocol on a loopback TCP port from one background thread. start binds the
 * socket and launches serve, which accepts each connection and asks the responder for its bytes.
 * It then either sends the bytes and closes the connection, or parks it in the silent list when
 * the answer is null. stop sets the atomic flag the loop checks, joins the thread, and then closes
 * the listening socket and every parked connection.
 */
#include "tools/provider-sim/time_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace providersim {

namespace {

// How often the accept loop looks whether it should stop.
constexpr int StopPollMilliseconds = 50;
// Silent connections kept at most; older ones are closed first.
constexpr size_t SilentLimit = 64;

void sendAll(int socket, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(socket, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        // Gives up on an error or a zero-byte write. MSG_NOSIGNAL makes a vanished peer return an
        // error instead of raising SIGPIPE.
        if (written <= 0)
            return;
        sent += written;
    }
}

} // namespace

TimeListener::TimeListener(Responder responder) : m_responder(std::move(responder)) {}

TimeListener::~TimeListener()
{
    stop();
}

bool TimeListener::start(int port, QString *error)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname reports the port actually bound, which is how a request for port 0 learns the
    // free port chosen.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_socket, 16) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (error)
            *error = QStringLiteral("cannot bind the time listener on 127.0.0.1:%1").arg(port);
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Cleared before the thread starts, so a listener that was stopped can start again.
    m_stopping = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void TimeListener::stop()
{
    if (m_socket < 0)
        return;
    m_stopping = true;
    // Joining before closing keeps serve from polling a closed descriptor. After the join, nothing
    // else adds to the silent list.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
    m_socket = -1;
    closeSilent();
}

void TimeListener::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_socket, POLLIN, 0};
        // The timeout bounds how long stop waits for the loop to see the flag: about one poll
        // period.
        if (::poll(&waiting, 1, StopPollMilliseconds) <= 0)
            continue;
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // The responder runs on this thread, once for each accepted connection.
        const QByteArray answer = m_responder();
        if (answer.isNull()) {
            std::lock_guard lock(m_silentMutex);
            // At the limit of 64, the oldest parked connection is closed to make room.
            if (m_silent.size() >= SilentLimit) {
                ::close(m_silent.front());
                m_silent.erase(m_silent.begin());
            }
            m_silent.push_back(client);
            continue;
        }
        sendAll(client, answer);
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}

void TimeListener::closeSilent()
{
    std::lock_guard lock(m_silentMutex);
    for (const int client : m_silent)
        ::close(client);
    m_silent.clear();
}

} // namespace providersim
