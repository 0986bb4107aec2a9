/*
 * Runs either a SQL text with values, or a table name with an optional filter, on a TConnection
 * the dataset borrows or owns, and loads the result into a SchemaQueryModel read by row. open
 * always closes first and builds the query again. While the dataset is active it caches its record
 * count until close. Changing the connection, SQL or table closes the dataset; setFilter takes
 * effect only at the next open, which setFiltered starts when the dataset is active.
 */
#include "data/dataset.h"

#include "data/database_failure.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QSqlError>
#include <QSqlQuery>

TDataset::TDataset(const QString &name, TConnection *connection)
    : m_name(name), m_connection(connection), m_model(std::make_unique<SchemaQueryModel>())
{
}

TDataset::~TDataset()
{
    close();
}

void TDataset::setConnection(TConnection *connection)
{
    close();
    m_ownConnection.reset();
    m_connection = connection;
}

void TDataset::setConnectionString(const QString &connectionString)
{
    close();
    // The new connection is opened before it replaces the owned one. If opening throws, the
    // dataset stays closed on its previous connection.
    auto own = std::make_unique<TConnection>(m_name);
    own->open(connectionString, DatabaseFile::Main);
    m_ownConnection = std::move(own);
    m_connection = m_ownConnection.get();
}

void TDataset::setSql(const QString &sql, const QVariantList &values)
{
    close();
    // Clearing the table name makes open use m_sql and m_values from now on.
    m_tableName.clear();
    m_sql = sql;
    m_values = values;
}

void TDataset::open(const QString &sql, const QVariantList &values)
{
    setSql(sql, values);
    open();
}

void TDataset::open()
{
    close();
    if (!m_connection || !m_connection->connected())
        throw DatabaseError(QStringLiteral("数据集 %1 没有打开的连接。").arg(m_name));
    // With a table name set, the statement is rebuilt here from the current filter, so a filter
    // set after setTableName still applies.
    const QString statement = m_tableName.isEmpty() ? m_sql : tableStatement();
    const QVariantList values = m_tableName.isEmpty() ? m_values : tableValues();
    QSqlQuery query = RunStatement(m_connection->database(), statement, values);
    m_model->setSchema(m_connection->file(), SchemaQueryModel::TablesOf(statement));
    m_model->setQuery(std::move(query));
    // On a model error the model is cleared before the throw, leaving the dataset inactive.
    if (m_model->lastError().isValid()) {
        const QSqlError error = m_model->lastError();
        m_model->clear();
        throw DatabaseFailure(QStringLiteral("数据读取失败"), error, statement);
    }
    m_active = true;
    m_currentRow = 0;
}

void TDataset::close()
{
    // Clearing makes a fresh result on the connection's driver, so only while it is open.
    if (m_active && m_connection && m_connection->connected())
        m_model->clear();
    m_active = false;
    m_recordCount.reset();
}

void TDataset::setTableName(const QString &table)
{
    close();
    m_tableName = table;
    m_sql = tableStatement();
    m_values.clear();
}

void TDataset::setFilter(const QString &condition, const QVariantList &values)
{
    m_filter = condition;
    m_filterValues = values;
}

void TDataset::setFiltered(bool filtered)
{
    m_filtered = filtered;
    if (m_active)
        open();
}

QString TDataset::tableStatement() const
{
    QString statement = QStringLiteral("SELECT * FROM \"%1\"").arg(m_tableName);
    // The filter applies only while filtered and non-empty: table "t" with filter "state = ?"
    // gives SELECT * FROM "t" WHERE state = ?, bound to the filter values.
    if (m_filtered && !m_filter.isEmpty())
        statement += QStringLiteral(" WHERE ") + m_filter;
    return statement;
}

QVariantList TDataset::tableValues() const
{
    return m_filtered && !m_filter.isEmpty() ? m_filterValues : QVariantList();
}

int TDataset::recordCount()
{
    if (!m_active)
        return 0;
    // The count stays cached until close or setCountedRecords replaces it.
    if (!m_recordCount && !m_model->canFetchMore()) {
        // Every row is read already: they are the count.
        m_recordCount = m_model->rowCount();
    } else if (!m_recordCount) {
        // Counting in the database keeps a large grid from being read whole.
        const bool isTable = !m_tableName.isEmpty();
        const QString statement = isTable ? tableStatement() : m_sql;
        QSqlQuery query = RunStatement(m_connection->database(),
                                       QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(statement),
                                       isTable ? tableValues() : m_values);
        m_recordCount = query.next() ? query.value(0).toInt() : 0;
    }
    return *m_recordCount;
}

void TDataset::setCountedRecords(int count)
{
    // Ignored while closed, since the next open resets the count anyway.
    if (m_active)
        m_recordCount = count;
}

QSqlRecord TDataset::record(int row) const
{
    if (!m_active)
        return QSqlRecord();
    return m_model->record(row);
}

QVariant TDataset::value(int row, const QString &field) const
{
    return record(row).value(field);
}

QString TDataset::text(int row, const QString &field) const
{
    const QSqlRecord values = record(row);
    const int column = values.indexOf(field);
    // An unknown field gives empty text. A column whose kind the model knows is formatted by
    // FieldText; any other gives its plain string.
    if (column < 0)
        return QString();
    const std::optional<ColumnKind> kind = m_model->columnKind(column);
    return kind ? FieldText(*kind, values.value(column)) : values.value(column).toString();
}
