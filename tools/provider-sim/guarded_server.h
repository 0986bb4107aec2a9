#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace providersim {

// What one request may take of a connection before it is answered and the connection closed.
struct RequestBounds {
    // The server waits this long in all for the request line and headers after the request's
    // first byte (408). Waiting is what counts, not the clock: bytes that arrived while the
    // server was busy or not scheduled were not late.
    std::chrono::milliseconds headerDeadline{10000};
    // The body gets as long again, plus a second for every `bodyBytesPerSecond` it brings, so
    // a trickle is cut while a large body at a fair pace is read whole (408). A pause of the
    // client within that, as on a loaded machine, is waited out.
    std::size_t bodyBytesPerSecond = 64 * 1024;
    // Bytes of the request line and headers (431) and of the body as sent (413); the body's
    // own limit applies once it is unpacked.
    std::size_t headerBytes = 64 * 1024;
    std::size_t bodyBytes = 8 * 1024 * 1024;
};

// An HTTP server whose connections read through a stream that enforces RequestBounds, so a
// slow or endless client holds a worker for a bounded time, and whose listen queue takes a
// burst of connections.
class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(const RequestBounds &bounds) : m_bounds(bounds) {}

    // After binding: lets the kernel queue as many connections as it allows.
    bool widenListenQueue();

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    RequestBounds m_bounds;
};

} // namespace providersim
