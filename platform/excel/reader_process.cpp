#include "platform/excel/reader_process.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace excel {
namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    void reset()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor;
};

// The started reader: killed and reaped when the run ends without having reaped it, also
// when something thrown ends it, so that no zombie and no runaway reader stays behind.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        if (m_pid > 0)
            stop();
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    void stop()
    {
        ::kill(m_pid, SIGKILL);
        wait(0);
    }
    // Its status once it has ended; nothing while it runs (WNOHANG) or when it cannot be
    // waited for.
    std::optional<int> wait(int options)
    {
        int status = 0;
        pid_t done = -1;
        while ((done = ::waitpid(m_pid, &status, options)) < 0 && errno == EINTR) {
        }
        if (done == 0)
            return std::nullopt;
        // Reaped, or gone otherwise: its number is never used again here.
        m_pid = -1;
        return done > 0 ? std::optional(status) : std::nullopt;
    }
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid;
};

// How a reaped child ended: a run past its processor time ends on SIGXCPU.
ReaderEnd EndOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0                      ? ReaderEnd::Done
               : WEXITSTATUS(status) == ReaderTooLargeStatus ? ReaderEnd::TooLarge
                                                             : ReaderEnd::Failed;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? ReaderEnd::TimedOut
                                                               : ReaderEnd::Failed;
}

} // namespace

ReaderEnd RunReaderProcess(const QString &program, const QStringList &arguments,
                           qsizetype outputLimit, std::chrono::milliseconds timeout,
                           const std::function<bool(QByteArrayView)> &consume)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return ReaderEnd::Failed;
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else this process has open reaches the child, close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The child starts with default signal handling and no blocked signals, whatever this
    // process set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> texts{path};
    for (const QString &argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t started = -1;
    const int spawned =
        posix_spawn(&started, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return ReaderEnd::Failed;
    Child child(started);
    writeEnd.reset();

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    qsizetype total = 0;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                              - Clock::now());
        if (left.count() <= 0)
            return ReaderEnd::TimedOut;
        pollfd wait{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<qint64>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            return ReaderEnd::Failed;
        if (ready <= 0)
            continue;
        const ssize_t read = ::read(readEnd.get(), buffer, sizeof buffer);
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (read < 0)
            return ReaderEnd::Failed;
        if (total + read > outputLimit)
            return ReaderEnd::TooLarge;
        if (read == 0)
            break;
        total += read;
        if (!consume(QByteArrayView(buffer, read)))
            return ReaderEnd::Failed;
    }
    // The output is complete; the child ends right after writing it, but a damaged file must
    // not keep it (or us) waiting either.
    for (;;) {
        if (const std::optional<int> status = child.wait(WNOHANG))
            return EndOf(*status);
        if (!child.running())
            return ReaderEnd::Failed;
        if (Clock::now() >= deadline)
            return ReaderEnd::TimedOut;
        ::usleep(1000);
    }
}

std::optional<QByteArray> RunReaderProcess(const QString &program, const QStringList &arguments,
                                           qsizetype outputLimit,
                                           std::chrono::milliseconds timeout)
{
    QByteArray output;
    const ReaderEnd end = RunReaderProcess(program, arguments, outputLimit, timeout,
                                           [&](QByteArrayView bytes) {
                                               output.append(bytes);
                                               return true;
                                           });
    return end == ReaderEnd::Done ? std::optional(output) : std::nullopt;
}

} // namespace excel
