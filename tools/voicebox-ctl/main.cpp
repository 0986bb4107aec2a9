// Sends one control command of the simulated voice box to a running telvoro, so that a
// person can make a line ring on the demo:
//
//   voicebox-ctl [--home DIR] ring 1 13800138000
//
// The program's home folder is found as telvoro finds it (--home, $TELVORO_HOME, default).

#include "core/app_path.h"
#include "platform/voicebox/control_commands.h"
#include "platform/voicebox/control_server.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList command = ProgramParameters(arguments);
    if (command.isEmpty() || command.first() == QLatin1String("--help")) {
        std::fprintf(stderr, "usage: voicebox-ctl [--home DIR] COMMAND\ncommands: %s\n",
                     qPrintable(voicebox::ControlCommandHelp()));
        return command.isEmpty() ? 2 : 0;
    }
    const QString socketPath = voicebox::ControlSocketPath(ResolveAppPath(arguments));
    const QString answer = voicebox::SendControlCommand(socketPath, command.join(u' '));
    std::fprintf(answer.startsWith(QLatin1String("OK")) ? stdout : stderr, "%s\n",
                 answer.toLocal8Bit().constData());
    return answer.startsWith(QLatin1String("OK")) ? 0 : 1;
}
