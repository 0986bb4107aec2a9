/*
 * Wraps one Qt SQL connection registered under a process-unique name, opening and closing it
 * through database_files. It tracks whether a transaction it began is still open, so close can
 * roll that back. database() looks the handle up by name on each call.
 */
#include "data/connection.h"

#include "data/database_failure.h"
#include "data/database_files.h"

#include <QSqlError>

#include <atomic>

namespace {

QString uniqueConnectionName(const QString &name)
{
    // The atomic counter keeps names distinct even when two objects share a component name or are
    // built on different threads, since Qt's connection names are per process.
    static std::atomic<int> counter{0};
    return QStringLiteral("telvoro-%1-%2").arg(++counter).arg(name);
}

} // namespace

TConnection::TConnection(const QString &name)
    : m_name(name), m_connectionName(uniqueConnectionName(name))
{
}

TConnection::~TConnection()
{
    close();
}

void TConnection::open(const QString &path, DatabaseFile file)
{
    // Closing first rolls back any open transaction on the previous file. If OpenDatabaseFile
    // throws, m_path stays empty from that close.
    close();
    database_files::OpenDatabaseFile(m_connectionName, path, file);
    m_path = path;
    m_file = file;
}

void TConnection::close()
{
    // The rollback runs only while still connected. Its result is not checked, so close never
    // throws from here.
    if (m_inTransaction && connected())
        database().rollback();
    m_inTransaction = false;
    database_files::CloseConnection(m_connectionName);
    m_path.clear();
}

bool TConnection::connected() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TConnection::database() const
{
    // An unregistered name gives an invalid handle. The false argument keeps Qt from opening a
    // closed connection.
    if (!QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

void TConnection::beginTransaction()
{
    if (!connected())
        throw DatabaseError(QStringLiteral("%1 没有打开。").arg(m_name));
    QSqlDatabase handle = database();
    if (!handle.transaction())
        throw DatabaseFailure(QStringLiteral("无法开始保存"), handle.lastError());
    m_inTransaction = true;
}

void TConnection::commit()
{
    QSqlDatabase handle = database();
    if (!handle.commit())
        throw DatabaseFailure(QStringLiteral("保存失败"), handle.lastError());
    // A failed commit throws before this line, so m_inTransaction stays true and close will still
    // roll back.
    m_inTransaction = false;
}

void TConnection::rollback()
{
    QSqlDatabase handle = database();
    // The flag is cleared before the call, so it reads false even when the rollback fails and
    // throws.
    m_inTransaction = false;
    if (!handle.rollback())
        throw DatabaseFailure(QStringLiteral("撤销未完成的保存失败"), handle.lastError());
}
