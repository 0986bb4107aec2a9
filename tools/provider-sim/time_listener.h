#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace providersim {

// A time-protocol listener (RFC 868 over TCP) on 127.0.0.1: each connection gets the bytes the
// responder gives and is closed; a null answer keeps the connection open and silent until the
// client gives up or the listener stops.
class TimeListener {
public:
    using Responder = std::function<QByteArray()>;

    explicit TimeListener(Responder responder);
    ~TimeListener();
    TimeListener(const TimeListener &) = delete;
    TimeListener &operator=(const TimeListener &) = delete;

    // Port 0: any free port. False with the reason when it cannot bind.
    bool start(int port, QString *error);
    void stop();
    int port() const { return m_port; }

private:
    void serve();
    void closeSilent();

    Responder m_responder;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_silentMutex;
    std::vector<int> m_silent;
};

} // namespace providersim
