#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Holds a database file so that no other connection can read it (exclusive locking mode and a
// write left open) until release or destruction: a backup of it waits then.
class HeldDatabase {
public:
    explicit HeldDatabase(const QString &path)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        QSqlQuery query(database);
        m_held = database.open() && query.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"))
                 && query.exec(QStringLiteral("BEGIN EXCLUSIVE"))
                 && query.exec(QStringLiteral("CREATE TABLE held_by_test (x)"));
    }
    ~HeldDatabase() { release(); }
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        {
            QSqlDatabase database = QSqlDatabase::database(m_name, false);
            if (database.isOpen()) {
                QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
                database.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
        m_held = false;
    }

private:
    const QString m_name = QStringLiteral("held-by-test");
    bool m_held = false;
};
