#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace database_backup {

// Lets another thread give up a backup that is still running, leaving no file of it. The
// backup makes its partial files through makePartial (SQLite only ever opens them, never makes
// them) and renames a whole one through finish; abandon removes the partial files, and from
// then on makePartial and finish refuse. A rename is whole or has not begun when abandon runs.
class BackupAbandonment {
public:
    // Makes `path` as a new, empty, owner-only file and keeps it for abandon. False when the
    // backup is abandoned or the file cannot be made (errno says why).
    bool makePartial(const QString &path);
    // Runs `finishing` (the rename of a whole partial file) unless the backup is abandoned;
    // false when it is.
    bool finish(const std::function<void()> &finishing);
    // Removes the partial files still there; what the backup does later leaves nothing.
    void abandon();
    bool abandoned() const;

private:
    mutable std::mutex m_mutex;
    bool m_abandoned = false;
    QStringList m_partials;
};

} // namespace database_backup
