/*
 * Runs an action on each mouse release over a table view's rows, through an event filter that the
 * grid owns.
 */
#include "sales/statistics/grid_mouse_up.h"

#include <QEvent>
#include <QTableView>

namespace {

class MouseUpFilter : public QObject {
public:
    MouseUpFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_action();
        // The event is never consumed, so the grid still handles the release as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void RunOnGridMouseUp(QTableView &grid, std::function<void()> action)
{
    // The filter watches the viewport, where row clicks arrive. Its parent is the grid, so it is
    // deleted with the grid.
    grid.viewport()->installEventFilter(new MouseUpFilter(&grid, std::move(action)));
}
