/*
 * Presents a QSqlQueryModel as a table with a 1-based row-number column first, followed either by
 * the listed fields with their captions or by all source columns. m_sourceColumns maps view column
 * c (from 1) to source column m_sourceColumns[c-1]. It is rebuilt on construction and after every
 * source reset. The source's reset, insert, remove and change signals are forwarded, so views and
 * lazy fetching stay in step.
 */
#include "data/numbered_columns_model.h"

#include "platform/vcl/grid_value_kind_role.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

NumberedColumnsModel::NumberedColumnsModel(QSqlQueryModel *source, const QString &numberTitle,
                                           std::vector<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_numberTitle(numberTitle),
      m_columns(std::move(columns))
{
    // The source may already hold a statement, so the columns are mapped before any view asks for
    // them.
    mapColumns();
    // A query model only resets (a new statement) or grows (rows fetched).
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            &NumberedColumnsModel::beginResetModel);
    // A new statement can bring other columns, so they are remapped before endResetModel. Views
    // then read the new column count.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        mapColumns();
        endResetModel();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Rows map one to one, so the same row range is announced unchanged.
                beginInsertRows(QModelIndex(), first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this,
            &NumberedColumnsModel::endInsertRows);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                beginRemoveRows(QModelIndex(), first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            &NumberedColumnsModel::endRemoveRows);
    // Source and view columns differ, so the whole view row is reported, the number column
    // included.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                emit dataChanged(index(topLeft.row(), 0),
                                 index(bottomRight.row(), columnCount() - 1));
            });
}

void NumberedColumnsModel::mapColumns()
{
    m_sourceColumns.clear();
    if (!m_source)
        return;
    const QSqlRecord record = m_source->record();
    if (m_columns.empty()) {
        // An empty column list shows every source column in source order.
        for (int column = 0; column < record.count(); ++column)
            m_sourceColumns.push_back(column);
        return;
    }
    for (const Column &column : m_columns)
        m_sourceColumns.push_back(record.indexOf(column.field));
}

int NumberedColumnsModel::sourceColumn(int column) const
{
    // Column 0 and anything beyond the map give -1, which data() and headerData() treat as no
    // source.
    if (column < 1 || column > static_cast<int>(m_sourceColumns.size()))
        return -1;
    return m_sourceColumns[static_cast<std::size_t>(column - 1)];
}

int NumberedColumnsModel::columnOfField(const QString &field) const
{
    if (!m_columns.empty()) {
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            // The match ignores case. The result is a view column, the list index plus 1, or -1
            // for a field not listed.
            if (m_columns[column].field.compare(field, Qt::CaseInsensitive) == 0)
                return static_cast<int>(column) + 1;
        }
        return -1;
    }
    // Without a list, view columns follow source columns shifted by one.
    const int source = m_source ? m_source->record().indexOf(field) : -1;
    return source < 0 ? -1 : source + 1;
}

int NumberedColumnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int NumberedColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + static_cast<int>(m_sourceColumns.size());
}

QVariant NumberedColumnsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return QVariant();
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    const int source = sourceColumn(index.column());
    if (source < 0)
        return QVariant();
    return m_source->data(m_source->index(index.row(), source), role);
}

QVariant NumberedColumnsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The number column declares itself a number for the grid, whatever the source says.
    if (role == GridValueKindRole && section == 0)
        return static_cast<int>(GridValueKind::Number);
    if (role != Qt::DisplayRole) {
        // What else the query says of its column (free text...) holds under the caption too.
        const int source = sourceColumn(section);
        return source < 0 || !m_source ? QAbstractTableModel::headerData(section, orientation, role)
                                       : m_source->headerData(source, orientation, role);
    }
    // Column 0's caption is the title given at construction.
    if (section == 0)
        return m_numberTitle;
    if (!m_columns.empty()) {
        // With a list, the caption comes from the list even when the query has no such field.
        return section <= static_cast<int>(m_columns.size())
                   ? QVariant(m_columns[static_cast<std::size_t>(section - 1)].caption)
                   : QVariant();
    }
    const int source = sourceColumn(section);
    return source < 0 || !m_source ? QVariant()
                                   : m_source->headerData(source, orientation, role);
}

bool NumberedColumnsModel::canFetchMore(const QModelIndex &parent) const
{
    // Fetching is forwarded so views load rows lazily. The source's rowsInserted then reaches
    // views through the connections above.
    return !parent.isValid() && m_source && m_source->canFetchMore(QModelIndex());
}

void NumberedColumnsModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source)
        m_source->fetchMore(QModelIndex());
}
