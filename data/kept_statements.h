#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Statements of one database kept prepared, for a writer that runs the same few statements row
// after row (imports). While a UseKeptStatements lives, RunStatement (data/sql_statement.h) on
// that database prepares each text once and runs the kept statement again with new values;
// InsertRow, RunCommand and RunScalar keep theirs as SQLite statements of their own, bound and
// read without the driver's per-run work.
class KeptStatements {
public:
    explicit KeptStatements(const QSqlDatabase &database);
    ~KeptStatements();
    KeptStatements(const KeptStatements &) = delete;
    KeptStatements &operator=(const KeptStatements &) = delete;

    // A handle on the kept statement of this text on `database`: it shares the statement and
    // its result with the kept one, so read it before the same text runs again. Nothing when
    // none is kept or no UseKeptStatements covers that database.
    static std::optional<QSqlQuery> find(const QSqlDatabase &database, const QString &sql);
    // Keeps a prepared statement when a UseKeptStatements covers its database.
    static void keep(const QSqlDatabase &database, const QString &sql, const QSqlQuery &query);

    // The kept SQLite statement of this text on `database`, prepared on its first use and
    // reset, its values cleared; null when no UseKeptStatements covers that database or it is
    // no SQLite connection. Throws DatabaseError when the text cannot be prepared.
    static sqlite3_stmt *native(const QSqlDatabase &database, const QString &sql);
    // Lets go of the SQLite statements kept on a connection that is about to close.
    static void ReleaseConnection(const QString &connectionName);

private:
    friend class UseKeptStatements;
    void reset();
    void finalizeNative();

    QString m_connectionName;
    QHash<QString, QSqlQuery> m_queries;
    sqlite3 *m_connection = nullptr;
    QHash<QString, sqlite3_stmt *> m_native;
};

// Puts the kept statements to use on this thread while it lives; at its end every kept statement
// is reset, so that none holds a read of the database afterwards.
class UseKeptStatements {
public:
    explicit UseKeptStatements(KeptStatements &statements);
    ~UseKeptStatements();
    UseKeptStatements(const UseKeptStatements &) = delete;
    UseKeptStatements &operator=(const UseKeptStatements &) = delete;

private:
    KeptStatements &m_statements;
    KeptStatements *m_outer;
};
