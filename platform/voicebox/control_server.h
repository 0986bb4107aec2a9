#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace voicebox {

// The socket file a running program listens on for control commands, in its home folder.
QString ControlSocketPath(const QString &appPath);

// Listens for control commands of the simulated box on a local socket that only this user
// can open: the socket file is owner-only and every peer's user id is checked.
class ControlServer final : public QObject {
public:
    explicit ControlServer(QObject *parent = nullptr);
    ~ControlServer() override;

    // Replaces a stale socket file; false with the reason when it cannot listen.
    bool listen(const QString &socketPath, QString *error);
    QString socketPath() const { return m_socketPath; }

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QString m_socketPath;
};

// Sends one command and returns the answer; "ERR ..." when the program cannot be reached.
QString SendControlCommand(const QString &socketPath, const QString &command,
                           int timeoutMs = 5000);

} // namespace voicebox
