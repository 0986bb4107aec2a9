#include "platform/vcl/grid_rows_room.h"

#include <QEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QScrollBar>
#include <QTableView>

namespace {

// Sets the grid's minimum height now and after each change that may resize its rows.
class RowsRoomKeeper final : public QObject {
public:
    RowsRoomKeeper(QTableView &grid, int rows) : QObject(&grid), m_grid(grid), m_rows(rows)
    {
        grid.installEventFilter(this);
        measure();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The headers take the new font or style in their own handlers: measure after them.
        if (watched == &m_grid
            && (type == QEvent::Polish || type == QEvent::FontChange
                || type == QEvent::StyleChange))
            QMetaObject::invokeMethod(this, &RowsRoomKeeper::measure, Qt::QueuedConnection);
        return false;
    }

private:
    void measure() { m_grid.setMinimumHeight(HeightForRows(m_grid, m_rows)); }

    QTableView &m_grid;
    int m_rows;
};

} // namespace

int HeightForRows(const QTableView &grid, int rows)
{
    const QHeaderView &titles = *grid.horizontalHeader();
    // As QTableView reserves the titles' room above its rows.
    const int titlesHeight =
        titles.isVisibleTo(&grid) ? qMax(titles.minimumHeight(), titles.sizeHint().height()) : 0;
    const int scrollBarHeight = grid.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                    ? 0
                                    : grid.horizontalScrollBar()->sizeHint().height();
    return 2 * grid.frameWidth() + titlesHeight
           + rows * grid.verticalHeader()->defaultSectionSize() + scrollBarHeight;
}

void KeepRoomForRows(QTableView &grid, int rows)
{
    new RowsRoomKeeper(grid, rows);
}
