#pragma once

#include "app/single_instance.h"
#include "core/app_path.h"
#include "tests/support/hang_guard.h"

#include <QLocalServer>
#include <QProcess>
#include <QString>

// Ends a telvoro started on the home folder `home`: asked first, killed when it does not go.
// A program ended by a signal may leave its single-instance socket in the temp folder; it goes
// here too.
inline void EndTelvoro(QProcess &telvoro, const QString &home)
{
    if (telvoro.state() != QProcess::NotRunning) {
        telvoro.terminate();
        if (!telvoro.waitForFinished(HangGuardMilliseconds))
            telvoro.kill();
        telvoro.waitForFinished(HangGuardMilliseconds);
    }
    const QString appPath = ResolveAppPath({QStringLiteral("telvoro"), QStringLiteral("--home"), home});
    QLocalServer::removeServer(SingleInstance(appPath).serverName());
}
