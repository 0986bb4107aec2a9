#pragma once

#include "tests/support/hang_guard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// One test of this program run again in a process of its own on a machine of another locale
// ("C.UTF-8", "en_US.UTF-8"): Qt reads the machine's locale once for a process.
struct OtherLocaleRun {
    bool finished = false;
    bool passed = false;  // exit code 0 and the one test passed
    QString output;
};

inline OtherLocaleRun RunTestUnderLocale(const QString &test, const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test});
    OtherLocaleRun run;
    // A whole test in a program started for it: twice the hang guard.
    run.finished = child.waitForFinished(2 * HangGuardMilliseconds);
    if (!run.finished)
        child.kill();
    child.waitForFinished(HangGuardMilliseconds);
    run.output = QString::fromUtf8(child.readAll());
    run.passed = run.finished && child.exitStatus() == QProcess::NormalExit
                 && child.exitCode() == 0
                 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    return run;
}
