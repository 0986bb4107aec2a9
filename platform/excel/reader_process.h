#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace excel {

// Runs a reader program and takes what it writes to standard output: nothing when it cannot
// start, crashes, ends with a status other than 0, writes more than outputLimit bytes or runs
// longer than timeout (it is killed then). Its standard input and error are /dev/null.
// Safe in a program with threads (posix_spawn), and from any thread.
std::optional<QByteArray> RunReaderProcess(const QString &program, const QStringList &arguments,
                                           qsizetype outputLimit,
                                           std::chrono::milliseconds timeout);

// The same, handing each piece of the output to `take` as it arrives instead of keeping it;
// false where the other gives nothing. Whatever `take` throws ends the run: the reader is
// killed and reaped first. The reader inherits no descriptor but its standard ones.
bool RunReaderProcess(const QString &program, const QStringList &arguments, qsizetype outputLimit,
                      std::chrono::milliseconds timeout,
                      const std::function<void(QByteArrayView)> &take);

} // namespace excel
