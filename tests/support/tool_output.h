#pragma once

#include "tests/support/hang_guard.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The standard output of an outside tool (poppler, zbar) run on test files; empty when it
// failed.
inline QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(HangGuardMilliseconds) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
