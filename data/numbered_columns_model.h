#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <vector>

class QSqlQueryModel;

// What a grid shows of a query: a first column of running row numbers under its title, then
// either every column of the query or the named fields in the given order under their
// captions. A field that the query does not give shows as an empty column.
class NumberedColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
    };

    NumberedColumnsModel(QSqlQueryModel *source, const QString &numberTitle,
                         std::vector<Column> columns = {}, QObject *parent = nullptr);

    // The grid column that shows a field (without case); -1 when none does.
    int columnOfField(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The query's column shown in a grid column (from 1); -1 for the number column and for
    // a field the query lacks.
    int sourceColumn(int column) const;

private:
    void mapColumns();

    QPointer<QSqlQueryModel> m_source;
    QString m_numberTitle;
    std::vector<Column> m_columns;
    std::vector<int> m_sourceColumns;
};
