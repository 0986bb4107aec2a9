#include "data/sql_statement.h"

#include "data/database_failure.h"
#include "data/kept_statements.h"

#include <QSqlError>
#include <QStringList>

#include <optional>

QSqlQuery RunStatement(const QSqlDatabase &database, const QString &sql,
                       const QVariantList &values)
{
    std::optional<QSqlQuery> kept = KeptStatements::find(database, sql);
    QSqlQuery query = kept ? std::move(*kept) : QSqlQuery(database);
    if (!kept) {
        if (!query.prepare(sql)) {
            throw DatabaseFailure(QStringLiteral("数据库操作失败"), query.lastError(), sql);
        }
        KeptStatements::keep(database, sql, query);
    }
    for (qsizetype position = 0; position < values.size(); ++position)
        query.bindValue(static_cast<int>(position), values[position]);
    if (!query.exec()) {
        throw DatabaseFailure(QStringLiteral("数据库操作失败"), query.lastError(), sql);
    }
    return query;
}

qint64 InsertRow(const QSqlDatabase &database, const QString &table,
                 const std::vector<std::pair<QString, QVariant>> &values)
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        columns << u'"' + column + u'"';
        marks << QStringLiteral("?");
        bound << value;
    }
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                            .arg(table, columns.join(u','), marks.join(u','));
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
    bound << id;
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE ID = ?")
                            .arg(table, assignments.join(QStringLiteral(", ")));
    return RunStatement(database, sql, bound).numRowsAffected();
}

QString EscapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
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
    return u'[' + texts.join(u',') + u']';
}
