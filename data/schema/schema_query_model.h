#pragma once

#include "data/schema/database_schema.h"

#include <QSqlQueryModel>
#include <QStringList>

#include <optional>
#include <vector>

// A query model for grids: the display text of every cell comes from the schema (money as
// currency text, date-times in the process format); the edit role keeps the stored value.
class SchemaQueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit SchemaQueryModel(QObject *parent = nullptr);

    // Which file's schema to ask and which tables the statement reads, first asked first.
    void setSchema(DatabaseFile file, const QStringList &tableHints);
    std::optional<ColumnKind> columnKind(int column) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The tables a statement names after FROM and JOIN.
    static QStringList TablesOf(const QString &sql);

protected:
    void queryChange() override;

private:
    DatabaseFile m_file = DatabaseFile::Main;
    QStringList m_tableHints;
    std::vector<std::optional<ColumnKind>> m_kinds;
};
