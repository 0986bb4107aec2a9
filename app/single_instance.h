#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per home folder, under the name "Quenlowcl". The first instance holds
// a lock file and listens on a private local socket; a later start asks it to come to the
// front and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &appPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance; it then answers later starts.
    bool acquire();
    // After a failed acquire: true when another process holds the lock, false when the lock
    // file could not be made (a home folder that cannot be written).
    bool heldByAnother() const { return m_heldByAnother; }
    // Stops answering and removes the socket and the lock file (also done on destruction).
    void release();
    // Asks the running instance to come to the front; false when it cannot be reached.
    bool askRunningToRaise(int timeoutMs = 2000);
    // Called in the first instance when a later start asks it to come to the front.
    void setRaiseHandler(std::function<void()> handler) { m_raiseHandler = std::move(handler); }

    QString serverName() const { return m_serverName; }

private:
    void onNewConnection();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_heldByAnother = false;
    std::function<void()> m_raiseHandler;
};
