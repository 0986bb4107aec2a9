#pragma once

// What every kill test's child shares: its start in the account "v100" of the home folder the
// test gives first, the "ready" line the test waits for, and the step at which it kills itself.

#include "core/session.h"
#include "data/TdmSMS.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <optional>

// The child's arguments when there are `count` of them (the program's name included), with the
// session set to the account "v100" in the home folder (the first argument) as "店长"; nothing
// when the count is wrong.
inline std::optional<QStringList> StartKillChild(const QCoreApplication &application,
                                                 qsizetype count)
{
    const QStringList arguments = application.arguments();
    if (arguments.size() != count)
        return std::nullopt;
    Session.AppPath = arguments[1];
    Session.SmsAccount = QStringLiteral("v100");
    Session.CurrentOperator = QStringLiteral("店长");
    return arguments;
}

// Tells the test, which waits for the line "ready", that the child is set to go.
inline void ReportKillChildReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

// Opens the account, then reports the child ready.
inline void OpenKillChildAccount(TdmSMS &module)
{
    module.OpenDatabases();
    ReportKillChildReady();
}

// The last argument of a child that can kill itself: "run" (it runs until the test kills it)
// or the number of the step at which it dies.
struct KillStep {
    explicit KillStep(const QString &argument)
        : run(argument == QStringLiteral("run")), dieAt(argument.toInt())
    {
    }

    // Kills the child at its step.
    void reach(int step) const
    {
        if (!run && step == dieAt)
            std::raise(SIGKILL);
    }

    bool run;
    int dieAt;
};
