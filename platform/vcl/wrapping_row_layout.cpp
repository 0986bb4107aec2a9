/*
 * Arranges items as a flow layout. sizeHint reports every visible item in one row, and minimumSize
 * reports the widest visible item alone. setGeometry places the items row by row through arrange
 * and then makes the rows' height the owning widget's minimum height. Empty (hidden) items are
 * skipped everywhere and take no gap. The layout owns its items and deletes them when it is
 * destroyed.
 */
#include "platform/vcl/wrapping_row_layout.h"

#include <QWidget>

#include <algorithm>
#include <utility>

WrappingRowLayout::WrappingRowLayout(QWidget *parent) : QLayout(parent) {}

WrappingRowLayout::~WrappingRowLayout()
{
    // takeAt removes the item from m_items, so repeatedly taking index 0 empties the list until it
    // returns null.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int WrappingRowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *WrappingRowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *WrappingRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrappingRowLayout::expandingDirections() const
{
    return {};
}

QSize WrappingRowLayout::sizeHint() const
{
    // All in one row.
    QSize row(0, 0);
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        row.rwidth() += size.width();
        row.setHeight(std::max(row.height(), size.height()));
        ++shown;
    }
    // Gaps go only between shown items, and a negative spacing counts as none: three items 40 wide
    // with spacing 6 give 132.
    row.rwidth() += std::max(0, shown - 1) * std::max(0, spacing());
    const QMargins margins = contentsMargins();
    return row.grownBy(margins);
}

QSize WrappingRowLayout::minimumSize() const
{
    // The widest item alone in a row; the height of the rows comes with the widget's width.
    QSize least(0, 0);
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    }
    return least.grownBy(contentsMargins());
}

void WrappingRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int height = arrange(rect);
    QWidget *owner = parentWidget();
    // A narrower width that needs more rows makes the owner taller through this least height.
    if (owner && owner->minimumHeight() != height)
        owner->setMinimumHeight(height);
}

int WrappingRowLayout::arrange(const QRect &rect) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int gap = std::max(0, spacing());
    QList<std::pair<QLayoutItem *, QRect>> row;
    int top = area.top();
    int rowHeight = 0;
    int x = area.left();
    // Each item centred in its row's height, as a row of buttons lines them up.
    const auto endRow = [&] {
        for (auto &[item, geometry] : row) {
            geometry.moveTop(top + (rowHeight - geometry.height()) / 2);
            item->setGeometry(geometry);
        }
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the whole row takes the row, as narrow as it may be.
        QSize size = item->sizeHint();
        // Example: hint 300, area 200 and minimum 250 give 250; hint 300 and minimum 120 give 200.
        size.setWidth(std::max(std::min(size.width(), area.width()), item->minimumSize().width()));
        // The first item of a row never wraps, so an item wider than the area gets a row of its
        // own instead of leaving an empty one.
        if (!row.isEmpty() && x + size.width() > area.left() + area.width()) {
            endRow();
            top += rowHeight + gap;
            rowHeight = 0;
            x = area.left();
        }
        row.append({item, QRect(QPoint(x, top), size)});
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    endRow();
    // The height of all rows plus the vertical margins; with no shown items it is just the
    // margins.
    return top + rowHeight - area.top() + margins.top() + margins.bottom();
}
