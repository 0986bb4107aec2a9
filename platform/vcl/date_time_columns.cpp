#include "platform/vcl/date_time_columns.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>

namespace {

constexpr const char *KeeperName = "telvoroDateTimeColumns";

// Rows looked at to tell whether a column holds dates with times; the widths themselves are
// measured by the grid over as many rows as it measures for a fit to contents.
constexpr int RowsLookedAt = 1000;

bool holdsDateTimes(const QAbstractItemModel &model, int column)
{
    const int rows = qMin(model.rowCount(), RowsLookedAt);
    for (int row = 0; row < rows; ++row) {
        const QVariant value = model.index(row, column).data(Qt::DisplayRole);
        if (value.typeId() == QMetaType::QDateTime || IsDateTimeText(value.toString()))
            return true;
    }
    return false;
}

class DateTimeColumnKeeper : public QObject {
public:
    explicit DateTimeColumnKeeper(QTableView &grid) : QObject(&grid), m_grid(grid)
    {
        setObjectName(QLatin1String(KeeperName));
        m_grid.installEventFilter(this);
        m_grid.horizontalHeader()->installEventFilter(this);
    }

    void follow(QAbstractItemModel *model)
    {
        if (m_model == model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (model) {
            connect(model, &QAbstractItemModel::modelReset, this,
                    &DateTimeColumnKeeper::fitLater);
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    &DateTimeColumnKeeper::fitLater);
            connect(model, &QAbstractItemModel::layoutChanged, this,
                    &DateTimeColumnKeeper::fitLater);
            connect(model, &QAbstractItemModel::dataChanged, this,
                    &DateTimeColumnKeeper::fitLater);
        }
        fitLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fitLater();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fitLater()
    {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &DateTimeColumnKeeper::fit, Qt::QueuedConnection);
    }

    void fit()
    {
        m_fitPending = false;
        if (m_grid.model() != m_model)
            follow(m_grid.model());
        if (!m_model)
            return;
        m_grid.ensurePolished();
        QHeaderView *header = m_grid.horizontalHeader();
        header->ensurePolished();
        for (int column = 0; column < m_model->columnCount(); ++column) {
            if (m_grid.isColumnHidden(column) || !holdsDateTimes(*m_model, column))
                continue;
            // The view's public measure, as a fit to contents takes it.
            const QAbstractItemView &view = m_grid;
            const int needed =
                qMax(view.sizeHintForColumn(column), header->sectionSizeHint(column));
            if (m_grid.columnWidth(column) < needed)
                header->resizeSection(column, needed);
        }
    }

    QTableView &m_grid;
    QPointer<QAbstractItemModel> m_model;
    bool m_fitPending = false;
};

} // namespace

void KeepDateTimeColumnsWhole(QTableView &grid)
{
    // Only the keeper bears this name among the grid's own children.
    auto *keeper = static_cast<DateTimeColumnKeeper *>(
        grid.findChild<QObject *>(QLatin1String(KeeperName), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new DateTimeColumnKeeper(grid);
    keeper->follow(grid.model());
}

bool IsDateTimeText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}[ T]+\\d{1,2}:\\d{2}(:\\d{2})?"));
    return pattern.match(text).hasMatch();
}
