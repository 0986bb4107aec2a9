/*
 * One mutex serializes makePartial, finish, abandon and abandoned, so a rename run by finish
 * cannot interleave with abandon's removals. Nothing here ever clears m_abandoned, so one object
 * serves one backup.
 */
#include "data/backup_abandonment.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace database_backup {

bool BackupAbandonment::makePartial(const QString &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned)
        return false;
    // O_EXCL makes the open fail when the path already exists, so a file made by someone else is
    // never taken into m_partials and later removed by abandon.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    m_partials << path;
    return true;
}

bool BackupAbandonment::finish(const std::function<void()> &finishing)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned)
        return false;
    finishing();
    return true;
}

void BackupAbandonment::abandon()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_abandoned = true;
    for (const QString &path : std::as_const(m_partials))
        QFile::remove(path);
    m_partials.clear();
}

bool BackupAbandonment::abandoned() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_abandoned;
}

} // namespace database_backup
