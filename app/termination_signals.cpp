#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> WatchedSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler; -1 while no object watches.
volatile std::sig_atomic_t WriteEnd = -1;

// Only async-signal-safe calls: write, and errno kept for the interrupted code.
void onSignal(int number)
{
    const int savedErrno = errno;
    const int descriptor = WriteEnd;
    if (descriptor >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds a signal that the loop has yet to read.
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

// The dispositions before the object, put back when it goes.
std::array<struct sigaction, WatchedSignals.size()> Previous{};

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    if (WriteEnd >= 0) {
        std::fputs("telvoro: the termination signals are watched already\n", stderr);
        return;
    }
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("telvoro: no pipe for the termination signals");
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    WriteEnd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t index = 0; index < WatchedSignals.size(); ++index)
        ::sigaction(WatchedSignals[index], &action, &Previous[index]);
}

TerminationSignals::~TerminationSignals()
{
    if (m_pipe[1] < 0)
        return;
    for (size_t index = 0; index < WatchedSignals.size(); ++index)
        ::sigaction(WatchedSignals[index], &Previous[index], nullptr);
    WriteEnd = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::onReadable()
{
    unsigned char numbers[16];
    const ssize_t count = ::read(m_pipe[0], numbers, sizeof(numbers));
    // A loop that the handler runs does not come back here for the next signal.
    m_notifier->setEnabled(false);
    for (ssize_t index = 0; index < count; ++index) {
        if (m_handler)
            m_handler(numbers[index]);
    }
    m_notifier->setEnabled(true);
}
