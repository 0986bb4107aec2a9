#include "platform/vcl/data_grid.h"

#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <vector>

namespace {

// The fields ShowGridColumns named, kept on the grid for GridColumns.
constexpr const char *GridFieldsProperty = "telvoroGridFields";

// The query under any proxies, whose record names the columns.
const QSqlQueryModel *queryModelOf(const QAbstractItemModel *model)
{
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<const QSqlQueryModel *>(model);
}

QString fieldOf(const QAbstractItemModel *model, int column)
{
    const QSqlQueryModel *queryModel = queryModelOf(model);
    return queryModel ? queryModel->record().fieldName(column) : QString();
}

void applyColumns(QTableView *grid, QAbstractItemModel *model,
                  const QList<std::pair<QString, QString>> &columns)
{
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = fieldOf(model, column);
        bool shown = false;
        for (const auto &[name, title] : columns) {
            if (field.compare(name, Qt::CaseInsensitive) == 0) {
                SetGridColumnTitle(model, column, title);
                shown = true;
            }
        }
        grid->setColumnHidden(column, !shown);
    }
}

void placeColumns(QTableView *grid, QAbstractItemModel *model,
                  const QList<std::pair<QString, QString>> &columns)
{
    QHeaderView *header = grid->horizontalHeader();
    int position = 0;
    for (const auto &[name, title] : columns) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (fieldOf(model, column).compare(name, Qt::CaseInsensitive) == 0) {
                header->moveSection(header->visualIndex(column), position++);
                break;
            }
        }
    }
}

// Runs a function with the grid's highlighted row each time that row may have moved.
class HighlightedRowFollower final : public QObject {
public:
    HighlightedRowFollower(QTableView &grid, std::function<void(int)> show)
        : QObject(&grid), m_grid(grid), m_show(std::move(show))
    {
    }

    // Follows the grid's selection and model as they are now, and shows their row.
    void follow()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        if (const QItemSelectionModel *selection = m_grid.selectionModel()) {
            m_connections.push_back(connect(selection, &QItemSelectionModel::currentRowChanged,
                                            this, &HighlightedRowFollower::showRow));
            // A Ctrl click leaves the current row and lets its highlight go.
            m_connections.push_back(connect(selection, &QItemSelectionModel::selectionChanged,
                                            this, &HighlightedRowFollower::showRow));
        }
        // A reload forgets the current row without a word from the selection.
        if (const QAbstractItemModel *model = m_grid.model())
            m_connections.push_back(connect(model, &QAbstractItemModel::modelReset, this,
                                            &HighlightedRowFollower::showRow));
        showRow();
    }

private:
    void showRow() { m_show(HighlightedGridRow(m_grid)); }

    QTableView &m_grid;
    std::function<void(int)> m_show;
    std::vector<QMetaObject::Connection> m_connections;
};

// A list: the keys that move the current row move the highlight with it, with Ctrl as without;
// Shift with a key extends the selection. Ctrl+End, and End in a list of whole rows, reach the
// list's last row.
class DataGrid final : public QTableView {
public:
    using QTableView::QTableView;

    void addFollower(HighlightedRowFollower *follower) { m_followers.push_back(follower); }

    // Another model comes with a selection of its own.
    void setSelectionModel(QItemSelectionModel *selectionModel) override
    {
        QTableView::setSelectionModel(selectionModel);
        for (HighlightedRowFollower *follower : m_followers)
            follower->follow();
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Home and End of a list of whole rows go to its first and last row, not sideways.
        const bool wholeRows = selectionBehavior() == SelectRows;
        const bool toRow = action == MoveHome || action == MoveEnd;
        if (toRow && wholeRows)
            modifiers |= Qt::ControlModifier;
        // A query model holds the rows read so far; the list's last row may be further on.
        if (action == MoveEnd && modifiers.testFlag(Qt::ControlModifier))
            ReadAllGridRows(*this);
        const QModelIndex target = QTableView::moveCursor(action, modifiers);
        const QModelIndex current = currentIndex();
        if (!toRow || !wholeRows || !target.isValid() || !current.isValid()
            || isColumnHidden(current.column()))
            return target;
        // The row in the column in view, so that the grid does not scroll sideways.
        return target.siblingAtColumn(current.column());
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        // The view of several selectable rows moves only its focus frame on a key with Ctrl.
        if (event && event->type() == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            if (key.modifiers().testFlag(Qt::ControlModifier) && movesCurrentRow(key.key())) {
                const QKeyEvent plain(QEvent::KeyPress, key.key(),
                                      key.modifiers() & ~Qt::ControlModifier);
                return QTableView::selectionCommand(index, &plain);
            }
        }
        return QTableView::selectionCommand(index, event);
    }

private:
    static bool movesCurrentRow(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    // Children of the grid.
    std::vector<HighlightedRowFollower *> m_followers;
};

} // namespace

QTableView *NewGrid(const QString &objectName, QWidget *parent)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    FitGridColumns(*grid);
    return grid;
}

void FollowHighlightedGridRow(QTableView *grid, std::function<void(int row)> show)
{
    auto *follower = new HighlightedRowFollower(*grid, std::move(show));
    if (auto *dataGrid = dynamic_cast<DataGrid *>(grid))
        dataGrid->addFollower(follower);
    follower->follow();
}

void ShowGridColumns(QTableView *grid, QAbstractItemModel *model,
                     const QList<std::pair<QString, QString>> &columns)
{
    if (grid->model() == model)
        return;
    QStringList fields;
    for (const auto &column : columns)
        fields << column.first;
    grid->setProperty(GridFieldsProperty, fields);
    grid->setModel(model);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid, model, columns] { applyColumns(grid, model, columns); });
    applyColumns(grid, model, columns);
    FitGridColumns(*grid);
}

void ShowGridColumnsInOrder(QTableView *grid, QAbstractItemModel *model,
                            const QList<std::pair<QString, QString>> &columns)
{
    if (grid->model() == model)
        return;
    ShowGridColumns(grid, model, columns);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid, model, columns] { placeColumns(grid, model, columns); });
    placeColumns(grid, model, columns);
}

void SetGridColumnTitle(QAbstractItemModel *model, int column, const QString &title)
{
    // An identity proxy hands a title down through a row of its column, which an empty grid
    // lacks; it reads its titles from the model under it, so they go there.
    while (auto *proxy = qobject_cast<QIdentityProxyModel *>(model))
        model = proxy->sourceModel();
    if (model)
        model->setHeaderData(column, Qt::Horizontal, title);
}

QList<int> GridColumns(const QTableView *grid)
{
    QList<int> columns;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return columns;
    const QVariant named = grid->property(GridFieldsProperty);
    const QStringList fields = named.toStringList();
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!named.isValid() || fields.contains(fieldOf(model, column), Qt::CaseInsensitive))
            columns.append(column);
    }
    return columns;
}

QString GridColumnField(const QTableView *grid, int column)
{
    if (!GridColumns(grid).contains(column))
        return QString();
    return fieldOf(grid->model(), column);
}
