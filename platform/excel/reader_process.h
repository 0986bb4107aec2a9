#pragma once

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <optional>

namespace excel {

// Runs a reader program and takes what it writes to standard output: nothing when it cannot
// start, crashes, ends with a status other than 0, writes more than outputLimit bytes or runs
// longer than timeout (it is killed then). Its standard input and error are /dev/null.
// Safe in a program with threads (posix_spawn), and from any thread.
std::optional<QByteArray> RunReaderProcess(const QString &program, const QStringList &arguments,
                                           qsizetype outputLimit,
                                           std::chrono::milliseconds timeout);

} // namespace excel
