/*
 * Runs SQL on the program's connections, either through a native SQLite statement that
 * KeptStatements hands back for the connection or through a Qt query kept in the same store.
 * RunCommand, RunScalar and InsertRow try the native statement first and fall back to
 * RunStatement, which prepares a Qt query once and keeps it for the next call with the same text.
 * Both paths bind values in order and throw DatabaseFailure with the statement's text when a step
 * fails. A native statement is reset after each use, so it carries no bindings or open step into
 * the next call.
 */
#include "data/sql_statement.h"

#include "data/database_failure.h"
#include "data/kept_statements.h"

#include <QDateTime>
#include <QSqlError>
#include <QStringList>

#include <sqlite3.h>

#include <optional>

namespace {

[[noreturn]] void throwNativeFailure(sqlite3_stmt *statement, int result, const QString &sql)
{
    // The message is read before the reset, so it describes the failed step.
    sqlite3 *connection = sqlite3_db_handle(statement);
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection));
    // Resetting leaves the kept statement ready for its next use even though this call throws.
    sqlite3_reset(statement);
    throw DatabaseFailure(QStringLiteral("数据库操作失败"),
                          QSqlError(QStringLiteral("Unable to fetch row"), text,
                                    QSqlError::StatementError, QString::number(result)),
                          sql);
}

// NULL for an empty value or a null text, date or bytes, as the driver binds them.
bool isNullValue(const QVariant &value)
{
    // An empty QString that is not null, such as QStringLiteral(""), does not match here or below,
    // so it is bound as empty text and not as NULL.
    if (value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate:
        return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    default:
        return false;
    }
}

// Positions are 1-based, as SQLite numbers its parameters.
int bindValue(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (isNullValue(value))
        return sqlite3_bind_null(statement, position);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Every integer type and bool is stored as a 64-bit integer, so true is read back as 1.
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, position, static_cast<qint64>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // freed on return.
        return sqlite3_bind_blob(statement, position, bytes.constData(),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        // Date-times are bound as ISO text with milliseconds and times as "hh:mm:ss.zzz"; any
        // other type goes through QVariant::toString.
        const QString text = value.metaType().id() == QMetaType::QDateTime
                                 ? value.toDateTime().toString(Qt::ISODateWithMs)
                             : value.metaType().id() == QMetaType::QTime
                                 ? value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                 : value.toString();
        // The length is in bytes: a 5-character text is bound with 10.
        return sqlite3_bind_text16(statement, position, text.utf16(),
                                   static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

// Binds the values and takes the statement's first step; SQLITE_ROW or SQLITE_DONE.
int stepNative(sqlite3_stmt *statement, const QVariantList &values, const QString &sql)
{
    // A count mismatch is reported as SQLITE_RANGE before anything is bound, so a statement with
    // two "?" and three values fails.
    if (sqlite3_bind_parameter_count(statement) != values.size())
        throwNativeFailure(statement, SQLITE_RANGE, sql);
    for (qsizetype position = 0; position < values.size(); ++position) {
        const int result = bindValue(statement, static_cast<int>(position) + 1, values[position]);
        if (result != SQLITE_OK)
            throwNativeFailure(statement, result, sql);
    }
    // Only the first step is taken; a caller that needs more rows uses RunStatement instead.
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throwNativeFailure(statement, result, sql);
    return result;
}

// Integers come back as qlonglong and NULL as an invalid QVariant, whatever the column's declared
// type.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    case SQLITE_NULL:
        return QVariant();
    default:
        // Any other type, in practice text, is read as UTF-16; the byte count is halved to get the
        // character count.
        return QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                                sqlite3_column_bytes16(statement, column) / 2));
    }
}

} // namespace

QSqlQuery RunStatement(const QSqlDatabase &database, const QString &sql,
                       const QVariantList &values)
{
    std::optional<QSqlQuery> kept = KeptStatements::find(database, sql);
    // A kept query is moved out of the optional and used again without preparing, so its bound
    // values are replaced position by position below.
    QSqlQuery query = kept ? std::move(*kept) : QSqlQuery(database);
    if (!kept) {
        if (!query.prepare(sql)) {
            throw DatabaseFailure(QStringLiteral("数据库操作失败"), query.lastError(), sql);
        }
        // Only a query that prepared is kept, so a failing text is prepared again on every call.
        KeptStatements::keep(database, sql, query);
    }
    for (qsizetype position = 0; position < values.size(); ++position)
        query.bindValue(static_cast<int>(position), values[position]);
    if (!query.exec()) {
        throw DatabaseFailure(QStringLiteral("数据库操作失败"), query.lastError(), sql);
    }
    return query;
}

void RunCommand(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    if (sqlite3_stmt *statement = KeptStatements::native(database, sql)) {
        // The return value is not needed: SQLITE_ROW and SQLITE_DONE both count as success, and
        // any row is dropped by the reset.
        stepNative(statement, values, sql);
        sqlite3_reset(statement);
        return;
    }
    RunStatement(database, sql, values);
}

QVariant RunScalar(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    if (sqlite3_stmt *statement = KeptStatements::native(database, sql)) {
        // The column is read before the reset, which discards the row's data.
        const QVariant value = stepNative(statement, values, sql) == SQLITE_ROW
                                   ? columnValue(statement, 0)
                                   : QVariant();
        sqlite3_reset(statement);
        return value;
    }
    QSqlQuery query = RunStatement(database, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 InsertRow(const QSqlDatabase &database, const QString &table,
                 const std::vector<std::pair<QString, QVariant>> &values)
{
    // Builds, for columns a and b of table t, INSERT INTO "t" ("a","b") VALUES (?,?), so the same
    // table and columns always give the same text and find the same kept statement.
    QString sql = QStringLiteral("INSERT INTO \"") + table + QStringLiteral("\" (");
    QString marks;
    QVariantList bound;
    bound.reserve(static_cast<qsizetype>(values.size()));
    for (const auto &[column, value] : values) {
        // The comma goes before every column but the first.
        if (!bound.isEmpty()) {
            sql += u',';
            marks += u',';
        }
        sql += u'"' + column + u'"';
        marks += u'?';
        bound << value;
    }
    sql += QStringLiteral(") VALUES (") + marks + u')';
    if (sqlite3_stmt *statement = KeptStatements::native(database, sql)) {
        stepNative(statement, bound, sql);
        // The row id is read from the connection before the reset, while it still belongs to this
        // insert.
        const qint64 id = sqlite3_last_insert_rowid(sqlite3_db_handle(statement));
        sqlite3_reset(statement);
        return id;
    }
    const QSqlQuery query = RunStatement(database, sql, bound);
    return query.lastInsertId().toLongLong();
}

int UpdateRow(const QSqlDatabase &database, const QString &table, qint64 id,
              const std::vector<std::pair<QString, QVariant>> &values)
{
    QStringList assignments;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        assignments << u'"' + column + QStringLiteral("\" = ?");
        bound << value;
    }
    // The id is bound last, matching the placeholder in WHERE ID = ? after all the SET
    // placeholders.
    bound << id;
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE ID = ?")
                            .arg(table, assignments.join(QStringLiteral(", ")));
    // Returns 0 when no row has that ID.
    return RunStatement(database, sql, bound).numRowsAffected();
}

QString EscapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // The backslash is escaped as well, so "50%_a" becomes "50\%\_a" and "a\b" becomes "a\\b".
    for (const QChar character : text) {
        if (character == u'\\' || character == u'%' || character == u'_')
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

QString JsonIdList(const std::vector<int> &ids)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(ids.size()));
    for (const int id : ids)
        texts << QString::number(id);
    // An empty list gives "[]", which json_each reads as no rows.
    return u'[' + texts.join(u',') + u']';
}
