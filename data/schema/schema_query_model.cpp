#include "data/schema/schema_query_model.h"

#include "data/schema/field_text.h"

#include <QRegularExpression>
#include <QSqlField>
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
    const std::optional<ColumnKind> kind = columnKind(index.column());
    return kind ? QVariant(FieldText(*kind, stored)) : stored;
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
