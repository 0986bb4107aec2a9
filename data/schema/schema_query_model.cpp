#include "data/schema/schema_query_model.h"

#include "data/schema/field_text.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

SchemaQueryModel::SchemaQueryModel(QObject *parent) : QSqlQueryModel(parent) {}

void SchemaQueryModel::setSchema(DatabaseFile file, const QStringList &tableHints)
{
    m_file = file;
    m_tableHints = tableHints;
}

std::optional<ColumnKind> SchemaQueryModel::columnKind(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_kinds.size()))
        return std::nullopt;
    return m_kinds[static_cast<std::size_t>(column)];
}

QVariant SchemaQueryModel::data(const QModelIndex &index, int role) const
{
    const QVariant stored = QSqlQueryModel::data(index, role == Qt::DisplayRole ? Qt::EditRole
                                                                                 : role);
    if (role != Qt::DisplayRole)
        return stored;
    return displayValue(index.column(), stored);
}

QVariant SchemaQueryModel::displayValue(int column, const QVariant &stored) const
{
    const std::optional<ColumnKind> kind = columnKind(column);
    return kind ? QVariant(FieldText(*kind, stored)) : stored;
}

void SchemaQueryModel::setStatement(const QSqlDatabase &database, const QString &sql,
                                    const QVariantList &values)
{
    m_database = database;
    m_statement = sql;
    m_values = values;
}

void SchemaQueryModel::clear()
{
    m_statement.clear();
    m_values.clear();
    QSqlQueryModel::clear();
}

bool SchemaQueryModel::readRowsForExport(
    const std::function<bool(const QVariantList &)> &row) const
{
    if (m_statement.isEmpty() || !m_database.isOpen())
        return false;
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.prepare(m_statement))
        return false;
    for (qsizetype position = 0; position < m_values.size(); ++position)
        query.bindValue(static_cast<int>(position), m_values[position]);
    if (!query.exec())
        return false;
    const int columns = columnCount();
    QVariantList values(columns);
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            values[column] = displayValue(column, query.value(column));
        if (!row(values))
            break;
    }
    return !query.lastError().isValid();
}

QStringList SchemaQueryModel::TablesOf(const QString &sql)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:\bfrom|\bjoin)\s+[\[\"]?([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(sql);
    while (matches.hasNext()) {
        const QString table = matches.next().captured(1);
        if (!tables.contains(table, Qt::CaseInsensitive))
            tables << table;
    }
    return tables;
}

void SchemaQueryModel::queryChange()
{
    m_kinds.clear();
    const QSqlRecord columns = record();
    for (int column = 0; column < columns.count(); ++column) {
        const QSqlField field = columns.field(column);
        QStringList hints = m_tableHints;
        if (!field.tableName().isEmpty())
            hints.prepend(field.tableName());
        m_kinds.push_back(ResultColumnKind(m_file, hints, field.name()));
    }
}
