#pragma once

#include "data/schema/database_schema.h"

#include <QSqlDatabase>
#include <QString>

// One named connection of a data module (connClient, connWX...): a database file opened
// through database_files, with the transactions of the writers that need one.
class TConnection {
public:
    explicit TConnection(const QString &name);
    ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    // The component's name ("connClient").
    const QString &name() const { return m_name; }
    // Opens the file (throws DatabaseError naming it); an open connection is closed first.
    void open(const QString &path, DatabaseFile file);
    void close();
    bool connected() const;
    QSqlDatabase database() const;
    const QString &path() const { return m_path; }
    DatabaseFile file() const { return m_file; }

    // Transactions; each throws DatabaseError when the database refuses.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    QString m_name;
    QString m_connectionName;
    QString m_path;
    DatabaseFile m_file = DatabaseFile::Main;
    bool m_inTransaction = false;
};
