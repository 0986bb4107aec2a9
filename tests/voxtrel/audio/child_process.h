#pragma once

// Runs a piece of a test in a forked child: a call that would block for ever is killed after
// a bound instead of hanging the suite, and a file-size limit set for it goes with the child.
// The body must not use the test's assertions; it hands back one number.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr int kChildSeconds = 60;

// The body's result; nothing when the child did not answer within `seconds` (it is then
// killed) or died first. With a file-size limit, writes past it fail (SIGXFSZ ignored).
inline std::optional<int32_t> RunInChild(const std::function<int32_t()> &body,
                                         rlim_t fileSizeLimit = RLIM_INFINITY,
                                         int seconds = kChildSeconds)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (fileSizeLimit != RLIM_INFINITY) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int32_t result = body();
        const ssize_t written = write(ends[1], &result, sizeof(result));
        _exit(written == sizeof(result) ? 0 : 1);
    }
    close(ends[1]);
    int32_t result = 0;
    bool answered = false;
    if (child > 0) {
        pollfd wait{ends[0], POLLIN, 0};
        int ready = 0;
        do {
            ready = poll(&wait, 1, seconds * 1000);
        } while (ready < 0 && errno == EINTR);
        answered = ready == 1 && read(ends[0], &result, sizeof(result)) == sizeof(result);
        if (!answered)
            kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(ends[0]);
    return answered ? std::optional<int32_t>(result) : std::nullopt;
}

// Raises the file-size limit of a child back to the hard limit.
inline void LiftFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}
