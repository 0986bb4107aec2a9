#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a service stop, Ctrl+C, a closed terminal) reach the
// program through its event loop, also a nested one: the signal handler only writes the
// signal's number into a pipe whose other end the loop watches. While the object lives,
// `handler` runs on the loop's thread once per signal, never inside itself. One object at a
// time.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> handler,
                                QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or a handler could not be set up (the signals then end the
    // process as before).
    bool isWatching() const { return m_notifier != nullptr; }

private:
    void onReadable();

    std::function<void(int)> m_handler;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
