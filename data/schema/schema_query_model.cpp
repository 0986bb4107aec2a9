/*
 * A Qt SQL query model that, on each query change, records per column a kind, a free-text flag and
 * whether the first value was numeric, and uses them to format shown text and answer the grid's
 * header roles. queryChange reads the file, table hints and computed kinds, so setSchema and
 * setComputedKinds take effect at the next query change. readUnfetchedRows re-runs the shown
 * statement on the same driver, skips the rows the model holds and streams the rest as shown text.
 * TablesOf lists the names following FROM or JOIN in a statement.
 */
#include "data/schema/schema_query_model.h"

#include "data/database_failure.h"
#include "data/schema/field_text.h"
#include "data/sqlite_handle.h"
#include "platform/vcl/grid_free_text_role.h"
#include "platform/vcl/grid_value_kind_role.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSqlRecord>

namespace {

// How an export writes the values of a column of the kind; yes/no stays the text shown.
GridValueKind ValueKindOf(ColumnKind kind)
{
    // Money maps to its own Amount kind rather than Number.
    switch (kind) {
    case ColumnKind::Money:
        return GridValueKind::Amount;
    case ColumnKind::Integer:
    case ColumnKind::Real:
        return GridValueKind::Number;
    case ColumnKind::DateTime:
        return GridValueKind::DateTime;
    case ColumnKind::YesNo:
    case ColumnKind::Text:
        return GridValueKind::Text;
    }
    // Reached only for a value outside the listed enumerators.
    return GridValueKind::Text;
}

} // namespace

SchemaQueryModel::SchemaQueryModel(QObject *parent) : QSqlQueryModel(parent) {}

void SchemaQueryModel::setSchema(DatabaseFile file, const QStringList &tableHints)
{
    m_file = file;
    m_tableHints = tableHints;
}

void SchemaQueryModel::setComputedKinds(const QHash<QString, ColumnKind> &kinds)
{
    // Keys are lowercased because queryChange looks them up by the lowercased field name, so
    // matching ignores case.
    m_computedKinds.clear();
    for (auto kind = kinds.begin(); kind != kinds.end(); ++kind)
        m_computedKinds.insert(kind.key().toLower(), kind.value());
}

std::optional<ColumnKind> SchemaQueryModel::columnKind(int column) const
{
    // Also out of range before any query change, since m_kinds is filled only there.
    if (column < 0 || column >= static_cast<int>(m_kinds.size()))
        return std::nullopt;
    return m_kinds[static_cast<std::size_t>(column)];
}

QVariant SchemaQueryModel::data(const QModelIndex &index, int role) const
{
    // The display role reads the edit-role value, so FieldText formats the stored value; every
    // other role passes through unchanged.
    const QVariant stored = QSqlQueryModel::data(index, role == Qt::DisplayRole ? Qt::EditRole
                                                                                 : role);
    if (role != Qt::DisplayRole)
        return stored;
    const std::optional<ColumnKind> kind = columnKind(index.column());
    return kind ? QVariant(FieldText(*kind, stored)) : stored;
}

QVariant SchemaQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections outside the recorded columns report false.
    if (orientation == Qt::Horizontal && role == GridFreeTextRole)
        return section >= 0 && section < static_cast<int>(m_freeText.size())
            && m_freeText[static_cast<std::size_t>(section)];
    if (orientation == Qt::Horizontal && role == GridValueKindRole) {
        // A known kind decides; otherwise the column counts as a number only if its first value
        // was Int, LongLong or Double.
        if (const std::optional<ColumnKind> kind = columnKind(section))
            return static_cast<int>(ValueKindOf(*kind));
        const bool number = section >= 0 && section < static_cast<int>(m_numbers.size())
                            && m_numbers[static_cast<std::size_t>(section)];
        return static_cast<int>(number ? GridValueKind::Number : GridValueKind::Text);
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

// Gives the same text as data's display role, for values read outside the model.
QString SchemaQueryModel::displayText(int column, const QVariant &stored) const
{
    const std::optional<ColumnKind> kind = columnKind(column);
    return kind ? FieldText(*kind, stored) : stored.toString();
}

excel::UnfetchedRows::Reading
SchemaQueryModel::readUnfetchedRows(const QList<int> &columns,
                                    const std::function<void(const QStringList &)> &row,
                                    QString *error) const
{
    const QSqlQuery &shown = query();
    // Gives up when nothing is left to fetch, the statement is inactive, no nonzero count was
    // saved at queryChange, RowsChangedOnConnection now returns another value, or the column count
    // no longer matches the record.
    const QSqlDriver *driver = shown.driver();
    // The shown statement, not read to its end, keeps the connection's read of the database
    // open; a statement run beside it reads the same database unless the connection itself
    // wrote since.
    if (!canFetchMore() || !shown.isActive() || !driver || !m_changesAtQuery
        || RowsChangedOnConnection(driver) != m_changesAtQuery
        || columnCount() != record().count())
        return Reading::Unavailable;
    // Any requested column out of range stops the read before the statement runs again.
    for (const int column : columns) {
        if (column < 0 || column >= columnCount())
            return Reading::Unavailable;
    }
    QSqlQuery rest(driver->createResult());
    // Forward-only because the rows are read once, start to end.
    rest.setForwardOnly(true);
    if (!rest.prepare(shown.lastQuery()))
        return Reading::Unavailable;
    // Parameters are rebound by position so the second run sees the same values.
    const QVariantList values = shown.boundValues();
    for (qsizetype position = 0; position < values.size(); ++position)
        rest.bindValue(static_cast<int>(position), values[position]);
    if (!rest.exec())
        return Reading::Unavailable;
    // Skips as many rows as the model holds: with 256 held, next runs 256 times and the 257th row
    // is the first passed on; fewer rows means the results differ.
    for (int held = QSqlQueryModel::rowCount(); held > 0; --held) {
        if (!rest.next())
            return Reading::Unavailable;
    }
    QStringList texts;
    while (rest.next()) {
        // One list is reused; the callback gets texts in the order columns were asked for.
        texts.clear();
        for (const int column : columns)
            texts.append(displayText(column, rest.value(column)));
        row(texts);
    }
    // Rows already passed to the callback stay passed; the error text is set only when a pointer
    // is given.
    if (rest.lastError().isValid()) {
        // In words; the driver's text goes to the log.
        const DatabaseError failure =
            DatabaseFailure(QStringLiteral("无法读取其余的行"), rest.lastError());
        if (error)
            *error = failure.message();
        return Reading::Failed;
    }
    return Reading::Done;
}

QStringList SchemaQueryModel::TablesOf(const QString &sql)
{
    // Captures the first identifier after FROM or JOIN, skipping one opening bracket or quote:
    // "from Orders join [Items]" gives Orders and Items, while "from main.t" gives main.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:\bfrom|\bjoin)\s+[\[\"]?([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(sql);
    while (matches.hasNext()) {
        const QString table = matches.next().captured(1);
        // Duplicates are compared without case; the first spelling is kept.
        if (!tables.contains(table, Qt::CaseInsensitive))
            tables << table;
    }
    return tables;
}

void SchemaQueryModel::queryChange()
{
    // The three vectors are rebuilt together with one entry per record column, so a column index
    // works in each.
    m_kinds.clear();
    m_freeText.clear();
    m_numbers.clear();
    const QSqlRecord columns = record();
    for (int column = 0; column < columns.count(); ++column) {
        const QSqlField field = columns.field(column);
        QStringList hints = m_tableHints;
        // The field's own table, when the driver reports one, is tried before the hints.
        if (!field.tableName().isEmpty())
            hints.prepend(field.tableName());
        const auto computed = m_computedKinds.constFind(field.name().toLower());
        // A computed kind for the name overrides the schema lookup.
        m_kinds.push_back(computed != m_computedKinds.cend()
                              ? std::optional(computed.value())
                              : ResultColumnKind(m_file, hints, field.name()));
        m_freeText.push_back(ResultColumnIsFreeText(m_file, hints, field.name()));
        // A column the statement computes has the type of its first value.
        const int type = field.metaType().id();
        m_numbers.push_back(type == QMetaType::Int || type == QMetaType::LongLong
                            || type == QMetaType::Double);
    }
    // Saved so readUnfetchedRows can tell whether this value has changed since the query ran.
    m_changesAtQuery = RowsChangedOnConnection(query().driver());
}
