#pragma once

#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;

namespace voicebox {

// The socket file a running program listens on for control commands, in its home folder.
QString ControlSocketPath(const QString &appPath);

// Listens for control commands of the simulated box on a local socket that only this user
// can open: the socket file is owner-only and every peer's user id is checked. A command is
// one line of at most MaximumCommandBytes bytes with its newline; a longer one is refused.
// When a connection cannot be taken (no descriptors left) it stays queued and the server
// keeps listening.
class ControlServer final : public QObject {
public:
    static constexpr int MaximumCommandBytes = 4096;

    explicit ControlServer(QObject *parent = nullptr);
    ~ControlServer() override;

    // Replaces a stale socket file; false with the reason when it cannot listen.
    bool listen(const QString &socketPath, QString *error);
    QString socketPath() const { return m_socketPath; }

private:
    void close();
    void onNewConnection();
    void serve(QLocalSocket *socket);
    void onReadyRead(QLocalSocket *socket);

    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_socketPath;
};

// Sends one command and returns the answer; "ERR ..." when the program cannot be reached.
QString SendControlCommand(const QString &socketPath, const QString &command,
                           int timeoutMs = 5000);

} // namespace voicebox
