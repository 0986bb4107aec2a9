#include "tools/provider-sim/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace providersim {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a connection waiting for its next request looks whether the server stops.
constexpr int StopPollMilliseconds = 50;

int millisecondsUntil(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

void addressOf(const sockaddr_storage &address, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A connection's socket, read through a buffer, with each request's bounds: past its deadline
// or its bytes the stream answers itself and fails every later read and write, so the
// server's own reading ends and its answer is not sent.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(socket_t socket, const RequestBounds &bounds, int readTimeoutMilliseconds,
                  int writeTimeoutMilliseconds)
        : m_socket(socket), m_bounds(bounds), m_readTimeout(readTimeoutMilliseconds),
          m_writeTimeout(writeTimeoutMilliseconds)
    {
    }

    // Waits for the next request's first byte; false when none comes in time or the
    // server stops.
    bool waitForRequest(int idleMilliseconds, const std::atomic<socket_t> &listening)
    {
        if (m_failed)
            return false;
        const auto until = Clock::now() + milliseconds(idleMilliseconds);
        while (m_begin == m_end && listening != INVALID_SOCKET) {
            pollfd waiting{m_socket, POLLIN, 0};
            const int ready =
                ::poll(&waiting, 1, std::min(StopPollMilliseconds, millisecondsUntil(until)));
            if (ready > 0)
                break;
            if (ready < 0 && errno != EINTR)
                return false;
            if (Clock::now() >= until)
                return false;
        }
        if (listening == INVALID_SOCKET)
            return false;
        m_inBody = false;
        m_count = 0;
        m_waited = Clock::duration::zero();
        m_allowed = m_bounds.headerDeadline;
        return true;
    }

    // The headers are read; the body starts.
    void bodyStarts()
    {
        m_inBody = true;
        m_count = 0;
        m_waited = Clock::duration::zero();
        updateBodyAllowance();
    }

    bool failed() const { return m_failed; }

    bool is_readable() const override
    {
        if (m_failed)
            return false;
        if (m_begin < m_end)
            return true;
        pollfd waiting{m_socket, POLLIN, 0};
        return ::poll(&waiting, 1, std::min(m_readTimeout, waitLeft())) > 0;
    }

    bool is_writable() const override
    {
        if (m_failed)
            return false;
        pollfd waiting{m_socket, POLLOUT, 0};
        return ::poll(&waiting, 1, m_writeTimeout) > 0;
    }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_failed)
            return -1;
        if (m_begin == m_end && !fill())
            return -1;
        const size_t length = std::min(size, m_end - m_begin);
        const size_t limit = m_inBody ? m_bounds.bodyBytes : m_bounds.headerBytes;
        if (m_count + length > limit) {
            refuse(m_inBody ? 413 : 431,
                   m_inBody ? "Payload Too Large" : "Request Header Fields Too Large");
            return -1;
        }
        std::memcpy(ptr, m_buffer.data() + m_begin, length);
        m_begin += length;
        m_count += length;
        if (m_inBody)
            updateBodyAllowance();
        return static_cast<ssize_t>(length);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        return ::send(m_socket, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return m_socket; }

private:
    void updateBodyAllowance()
    {
        m_allowed = m_bounds.headerDeadline
                    + std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(
                        static_cast<double>(m_count)
                        / static_cast<double>(m_bounds.bodyBytesPerSecond)));
    }

    // Milliseconds the request may still wait for the client, rounded up.
    int waitLeft() const
    {
        const auto left = std::chrono::ceil<milliseconds>(m_allowed - m_waited).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }

    // Reads what has arrived into the empty buffer. Only the time spent waiting for bytes that
    // had not come counts toward the request's bounds: bytes that arrived while this worker was
    // busy or not scheduled on a loaded machine were sent in time, whatever the clock says.
    bool fill()
    {
        m_begin = m_end = 0;
        for (;;) {
            pollfd waiting{m_socket, POLLIN, 0};
            int ready = ::poll(&waiting, 1, 0);
            if (ready == 0) {
                const int left = waitLeft();
                if (left == 0) {
                    refuse(408, "Request Timeout");
                    return false;
                }
                const auto started = Clock::now();
                ready = ::poll(&waiting, 1, left);
                m_waited += Clock::now() - started;
            }
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                continue;
            if (ready < 0)
                return false;
            const ssize_t length = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                return false;
            m_end = static_cast<size_t>(length);
            return true;
        }
    }

    // Answers with `status` and closes: what the client sends after is never read.
    void refuse(int status, const char *text)
    {
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + text
                                   + "\r\nContent-Type: text/plain\r\nContent-Length: "
                                   + std::to_string(std::strlen(text))
                                   + "\r\nConnection: close\r\n\r\n" + text;
        size_t sent = 0;
        while (sent < answer.size() && is_writable()) {
            const ssize_t length =
                ::send(m_socket, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (length <= 0)
                break;
            sent += static_cast<size_t>(length);
        }
        m_failed = true;
        m_begin = m_end = 0;
    }

    socket_t m_socket;
    const RequestBounds &m_bounds;
    int m_readTimeout;
    int m_writeTimeout;
    std::array<char, 16 * 1024> m_buffer{};
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_inBody = false;
    bool m_failed = false;
    size_t m_count = 0;
    // The time this request's reading waited for the client, and how much it may.
    Clock::duration m_waited{};
    Clock::duration m_allowed{};
};

} // namespace

bool GuardedServer::widenListenQueue()
{
    return svr_sock_ != INVALID_SOCKET && ::listen(svr_sock_, SOMAXCONN) == 0;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    const auto toMilliseconds = [](time_t seconds, time_t microseconds) {
        return static_cast<int>(seconds * 1000 + microseconds / 1000);
    };
    GuardedStream stream(sock, m_bounds, toMilliseconds(read_timeout_sec_, read_timeout_usec_),
                         toMilliseconds(write_timeout_sec_, write_timeout_usec_));
    bool served = false;
    for (size_t left = keep_alive_max_count_;
         left > 0
         && stream.waitForRequest(toMilliseconds(keep_alive_timeout_sec_, 0), svr_sock_);
         --left) {
        bool closed = false;
        served = process_request(stream, left == 1, closed,
                                 [&stream](httplib::Request &) { stream.bodyStarts(); });
        if (!served || closed || stream.failed())
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace providersim
