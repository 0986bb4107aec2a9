#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

// Runs one statement with its values bound in order ("?" placeholders); throws
// DatabaseError naming the statement when it fails. Returns the finished query.
QSqlQuery RunStatement(const QSqlDatabase &database, const QString &sql,
                       const QVariantList &values = {});

// Runs a statement whose rows, if any, are not read (SAVEPOINT, UPDATE ...); throws as
// RunStatement does.
void RunCommand(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});

// The first column of the statement's first row; an invalid value when it gives no row.
QVariant RunScalar(const QSqlDatabase &database, const QString &sql,
                   const QVariantList &values = {});

// Appends one row, its columns and values bound; returns the new row's id.
qint64 InsertRow(const QSqlDatabase &database, const QString &table,
                 const std::vector<std::pair<QString, QVariant>> &values);

// Sets the columns of the row with that ID, their values bound; returns the rows changed.
int UpdateRow(const QSqlDatabase &database, const QString &table, qint64 id,
              const std::vector<std::pair<QString, QVariant>> &values);

// The bound value of "json_each(?)" that lists these IDs in order: "[3,1,2]".
QString JsonIdList(const std::vector<int> &ids);

// Escapes a text for a LIKE pattern that uses ESCAPE '\'.
QString EscapeLike(const QString &text);
