#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace excel {

// How a reader program's run ended.
enum class ReaderEnd {
    Done,     // it ended with status 0
    Failed,   // it could not start, crashed, ended with another status, or was stopped
    TooLarge, // it wrote more than its limit, or ended with ReaderTooLargeStatus
    TimedOut, // it ran past its time, or past its processor time (SIGXCPU)
};

// The status a reader program ends with when its input is more than it may read.
inline constexpr int ReaderTooLargeStatus = 3;

// Runs a reader program and hands what it writes to standard output to consume as it comes;
// consume returns false to stop the program (the run then ends Failed). Whatever consume
// throws ends the run too: the reader is killed and reaped first. The program is killed
// past outputLimit bytes or past timeout. Its standard input and error are /dev/null; it
// inherits no other descriptor.
// Safe in a program with threads (posix_spawn), and from any thread.
ReaderEnd RunReaderProcess(const QString &program, const QStringList &arguments,
                           qsizetype outputLimit, std::chrono::milliseconds timeout,
                           const std::function<bool(QByteArrayView)> &consume);

// The same, keeping the whole output: nothing unless the run ends Done.
std::optional<QByteArray> RunReaderProcess(const QString &program, const QStringList &arguments,
                                           qsizetype outputLimit,
                                           std::chrono::milliseconds timeout);

} // namespace excel
