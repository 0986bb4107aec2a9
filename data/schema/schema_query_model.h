#pragma once

#include "data/schema/database_schema.h"
#include "platform/excel/unfetched_rows.h"

#include <QHash>
#include <QSqlQueryModel>
#include <QStringList>

#include <optional>
#include <vector>

// A query model for grids: the display text of every cell comes from the schema (money as
// currency text, date-times in the process format); the edit role keeps the stored value.
class SchemaQueryModel : public QSqlQueryModel, public excel::UnfetchedRows {
    Q_OBJECT
public:
    explicit SchemaQueryModel(QObject *parent = nullptr);

    // Which file's schema to ask and which tables the statement reads, first asked first.
    void setSchema(DatabaseFile file, const QStringList &tableHints);
    // The kinds of result columns that statements compute (sums...), which no table holds,
    // by name without case; they hold for the following statements until set again.
    void setComputedKinds(const QHash<QString, ColumnKind> &kinds);
    std::optional<ColumnKind> columnKind(int column) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Also names the columns of free text (GridFreeTextRole) and the kinds of values
    // (GridValueKindRole) to grids and exports.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rows not fetched yet, read by the same statement run again on the connection while
    // this one's read still holds the database as it was when it ran: only when the connection
    // has changed no row since, so the rows are the ones this model would fetch.
    Reading readUnfetchedRows(const QList<int> &columns,
                              const std::function<void(const QStringList &)> &row,
                              QString *error) const override;

    // The tables a statement names after FROM and JOIN.
    static QStringList TablesOf(const QString &sql);

protected:
    void queryChange() override;

private:
    DatabaseFile m_file = DatabaseFile::Main;
    QStringList m_tableHints;
    QString displayText(int column, const QVariant &stored) const;

    QHash<QString, ColumnKind> m_computedKinds;
    std::vector<std::optional<ColumnKind>> m_kinds;
    std::vector<bool> m_freeText;
    // Result columns of no known kind that hold numbers (counts...).
    std::vector<bool> m_numbers;
    // The connection's changed-row count when the statement ran.
    std::optional<qint64> m_changesAtQuery;
};
