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
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

// What a caller-ID message can carry: up to 40 digits, with the marks 'O' (unavailable) and
// 'P' (withheld), and blanks or dashes between groups of digits. The box itself passes on
// whatever the line brought; this program only lets a person ring with a number.
bool isCallerId(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9OP][0-9OP -]{0,39}$"));
    return shape.match(text).hasMatch();
}

// False when nobody listens on the socket: no socket file, or one left behind by a telvoro
// that has ended. A socket that cannot be reached for another reason is left to the command.
bool telvoroListens(const QString &socketPath)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(2000)) {
        probe.disconnectFromServer();
        return true;
    }
    return probe.error() != QLocalSocket::ServerNotFoundError
           && probe.error() != QLocalSocket::ConnectionRefusedError;
}

} // namespace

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
    if (command.first().compare(QLatin1String("ring"), Qt::CaseInsensitive) == 0
        && command.size() > 2 && !isCallerId(command.mid(2).join(u' '))) {
        std::fprintf(stderr,
                     "ERR a caller ID is digits (O unavailable, P withheld; blanks and dashes "
                     "between), at most 40: \"%s\"\n",
                     command.mid(2).join(u' ').toLocal8Bit().constData());
        return 1;
    }
    const QString socketPath = voicebox::ControlSocketPath(ResolveAppPath(arguments));
    if (!telvoroListens(socketPath)) {
        std::fprintf(stderr, "telvoro 没有在运行：%s 处没有它的控制接口。\n",
                     socketPath.toLocal8Bit().constData());
        return 1;
    }
    const QString answer = voicebox::SendControlCommand(socketPath, command.join(u' '));
    std::fprintf(answer.startsWith(QLatin1String("OK")) ? stdout : stderr, "%s\n",
                 answer.toLocal8Bit().constData());
    return answer.startsWith(QLatin1String("OK")) ? 0 : 1;
}
