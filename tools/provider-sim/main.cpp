// provider-sim: the SMS provider simulator as a program for the demo and for manual tests.

#include "tools/provider-sim/demo_config.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// Always goes to stderr, also for --help, which still exits with 0.
void usage()
{
    std::fputs("usage: provider-sim [--demo] [--config FILE] [--ports-file FILE]\n"
               "                    [--ports HOST,IP,API,CTL[,TIME]] [--idle-exit SECONDS]\n"
               "                    [--control-token-file FILE]\n"
               "  --demo        demo accounts on the demo ports 18101-18105\n"
               "  --config      accounts, logins, cards, phrases and options as JSON\n"
               "  --ports-file  write the bound ports there as JSON\n"
               "  --ports       ports to bind (0 = any free port); TIME is the time\n"
               "                protocol's (RFC 868) listener\n"
               "  --idle-exit   end after that many seconds without a request\n"
               "  --control-token-file\n"
               "                the control listener's token: read from FILE, which must be\n"
               "                readable by its owner only, or made there (mode 0600) when\n"
               "                FILE does not exist; every control request carries it in the\n"
               "                X-Control-Token header. Without it the control listener\n"
               "                answers no request.\n",
               stderr);
}

// The control token of FILE, or a fresh one written into a new owner-only FILE; an empty
// text after printing the reason.
QString controlTokenFromFile(const QString &path, const QString &freshToken)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL lets the open succeed only when the file does not exist yet, so an existing token
    // file is never truncated, and a new one gets at most mode 0600.
    const int created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        const QByteArray line = freshToken.toUtf8() + '\n';
        // A short write counts as failure and no token is returned.
        const bool written = ::write(created, line.constData(), static_cast<size_t>(line.size()))
            == line.size();
        ::close(created);
        if (!written) {
            std::fprintf(stderr, "provider-sim: cannot write %s\n", name.constData());
            return QString();
        }
        return freshToken;
    }
    const QFileInfo info(path);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    // Reached whenever creation failed; the path must then be a regular file owned by the
    // effective user with no group or other permission bit, or no token is read.
    if (!info.isFile() || info.ownerId() != ::geteuid() || (info.permissions() & others)) {
        std::fprintf(stderr, "provider-sim: %s must be a file of this user that only it can "
                             "read (mode 0600)\n",
                     name.constData());
        return QString();
    }
    QFile file(path);
    // Only the first line, at most 1024 bytes, is read and trimmed; an unreadable file gives an
    // empty token, which the length check below turns into an error.
    const QString token = file.open(QIODevice::ReadOnly)
        ? QString::fromUtf8(file.readLine(1024)).trimmed()
        : QString();
    if (token.size() < 16)
        std::fprintf(stderr, "provider-sim: %s holds no token of 16 characters or more\n",
                     name.constData());
    return token.size() < 16 ? QString() : token;
}

// Takes four or five comma-separated ports, each trimmed and within 0..65535; a missing fifth
// leaves the time port 0. For example "18101, 18102,18103,18104" gives those four ports and time
// port 0. On any bad item *ports stays unchanged.
bool parsePorts(const QString &text, providersim::Ports *ports)
{
    const QStringList items = text.split(u',');
    if (items.size() != 4 && items.size() != 5)
        return false;
    int values[5] = {};
    for (int index = 0; index < items.size(); ++index) {
        bool ok = false;
        values[index] = items[index].trimmed().toInt(&ok);
        if (!ok || values[index] < 0 || values[index] > 65535)
            return false;
    }
    *ports = {values[0], values[1], values[2], values[3], values[4]};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Request buffers of 128 kB and more go back to the system when freed. Otherwise each of
    // the many worker threads keeps a heap of its own full of freed request buffers.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));

    bool demo = false;
    QString configFile;
    QString portsFile;
    QString portsText;
    QString tokenFile;
    int idleExitSeconds = 0;
    // Arguments are handled in order, so --help after an unknown argument is never reached; an
    // option that needs a value but comes last falls to the else branch: usage and exit 2.
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == u"--help") {
            usage();
            return 0;
        }
        if (argument == u"--demo") {
            demo = true;
        } else if (argument == u"--config" && hasValue) {
            configFile = arguments[++index];
        } else if (argument == u"--ports-file" && hasValue) {
            portsFile = arguments[++index];
        } else if (argument == u"--ports" && hasValue) {
            portsText = arguments[++index];
        } else if (argument == u"--control-token-file" && hasValue) {
            tokenFile = arguments[++index];
        } else if (argument == u"--idle-exit" && hasValue) {
            bool ok = false;
            idleExitSeconds = arguments[++index].toInt(&ok);
            if (!ok || idleExitSeconds < 0) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // A --config file replaces the demo configuration whole instead of merging into it; --demo
    // still selects the demo ports.
    QJsonObject config = demo ? providersim::demoConfig() : QJsonObject();
    if (!configFile.isEmpty()) {
        QFile file(configFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "provider-sim: cannot read %s\n", qPrintable(configFile));
            return 1;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (!document.isObject()) {
            std::fprintf(stderr, "provider-sim: %s is no JSON object: %s\n", qPrintable(configFile),
                         qPrintable(error.errorString()));
            return 1;
        }
        config = document.object();
    }
    providersim::Ports ports;
    if (demo) {
        ports = {providersim::DemoGatewayHostPort, providersim::DemoGatewayAddressPort,
                 providersim::DemoCommandPort, providersim::DemoControlPort,
                 providersim::DemoTimePort};
    }
    // --ports overrides both the demo ports and the defaults of Ports.
    if (!portsText.isEmpty() && !parsePorts(portsText, &ports)) {
        usage();
        return 2;
    }

    // SIGTERM and SIGINT are taken synchronously below; block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Threads started later inherit this mask, so a stop signal stays pending for sigtimedwait
    // instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    providersim::ProviderSimulator simulator(config);
    if (!tokenFile.isEmpty()) {
        // The simulator's own token is offered as the fresh one: it is used only when the file
        // gets created, otherwise the file's token replaces it.
        const QString token = controlTokenFromFile(tokenFile, simulator.controlToken());
        if (token.isEmpty())
            return 1;
        simulator.setControlToken(token);
    }
    QString error;
    if (!simulator.start(ports, &error)) {
        std::fprintf(stderr, "provider-sim: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray portsJson = simulator.portsJson().toUtf8();
    if (!portsFile.isEmpty()) {
        // QSaveFile writes a temporary file and renames it on commit, so a reader never finds a
        // half-written ports file; on failure the started simulator is stopped before exiting.
        QSaveFile file(portsFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(portsJson + '\n') < 0
            || !file.commit()) {
            std::fprintf(stderr, "provider-sim: cannot write %s\n", qPrintable(portsFile));
            simulator.stop();
            return 1;
        }
    }
    // Printed last: whoever reads the line may rely on the ports file being there.
    std::printf("%s\n", portsJson.constData());
    std::fflush(stdout);

    for (;;) {
        // Wakes every 200 ms so the idle limit is checked as well.
        timespec wait{0, 200 * 1000 * 1000};
        // Returns the signal number for SIGTERM or SIGINT; a timeout or an interruption gives -1
        // and the loop goes on.
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0)
            break;
        // Compared as 64-bit milliseconds: with --idle-exit 30 the loop ends once more than 30000
        // ms pass without a request, noticed at most about 200 ms late.
        if (idleExitSeconds > 0 && simulator.idleMilliseconds() > idleExitSeconds * 1000LL)
            break;
    }
    // A signal and the idle limit both end with exit code 0.
    simulator.stop();
    return 0;
}
