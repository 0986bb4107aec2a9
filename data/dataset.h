#pragma once

#include "data/connection.h"
#include "data/schema/schema_query_model.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// One dataset of a data module (qryClient, tblHoliday...): a statement with bound values on
// a connection, and the query model that grids show. Its SQL text is whatever its last user
// gave it. Errors throw DatabaseError.
class TDataset {
public:
    TDataset(const QString &name, TConnection *connection);
    ~TDataset();
    TDataset(const TDataset &) = delete;
    TDataset &operator=(const TDataset &) = delete;

    const QString &name() const { return m_name; }

    // Runs on a connection of the module...
    void setConnection(TConnection *connection);
    // ...or on a connection of its own to the main file (MainConnectionString).
    void setConnectionString(const QString &connectionString);
    TConnection *connection() const { return m_connection; }

    void setSql(const QString &sql, const QVariantList &values = {});
    const QString &sql() const { return m_sql; }
    const QVariantList &values() const { return m_values; }

    void open();
    void open(const QString &sql, const QVariantList &values = {});
    void close();
    bool active() const { return m_active; }

    // A table dataset: all rows of the table, narrowed by the filter while filtering is on.
    void setTableName(const QString &table);
    void setFilter(const QString &condition, const QVariantList &values = {});
    void setFiltered(bool filtered);

    int recordCount();
    // The open dataset's row count as its caller counted the same rows (in a summary of
    // them), so that recordCount does not read them all again.
    void setCountedRecords(int count);
    bool isEmpty() { return recordCount() == 0; }
    QSqlRecord record(int row) const;
    QVariant value(int row, const QString &field) const;
    // The first row's value (the current row after opening).
    QVariant value(const QString &field) const { return value(0, field); }
    // A field as text, through the schema.
    QString text(int row, const QString &field) const;
    QString text(const QString &field) const { return text(0, field); }

    SchemaQueryModel *model() const { return m_model.get(); }

    // The row the grids that show the dataset have made current: the first after opening,
    // -1 while closed.
    int currentRow() const { return m_active ? m_currentRow : -1; }
    void setCurrentRow(int row) { m_currentRow = row; }

private:
    QString tableStatement() const;
    QVariantList tableValues() const;

    QString m_name;
    TConnection *m_connection = nullptr;
    std::unique_ptr<TConnection> m_ownConnection;
    QString m_sql;
    QVariantList m_values;
    QString m_tableName;
    QString m_filter;
    QVariantList m_filterValues;
    bool m_filtered = false;
    bool m_active = false;
    std::optional<int> m_recordCount;
    int m_currentRow = 0;
    std::unique_ptr<SchemaQueryModel> m_model;
};
