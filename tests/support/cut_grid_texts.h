#pragma once

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace grid_texts_detail {

// Lays a cell out through the grid's own delegate, as it does before painting it.
struct CellLayout : QStyledItemDelegate {
    static void apply(const QStyledItemDelegate &delegate, QStyleOptionViewItem *option,
                      const QModelIndex &index)
    {
        (delegate.*(&CellLayout::initStyleOption))(option, index);
    }
};

} // namespace grid_texts_detail

// The cells of the grid's shown columns whose text `wanted` picks that are drawn cut: the
// text, in the font the grid's delegate draws the cell with (a selected row as selected), is
// wider than the room the grid's style leaves for text inside the cell's rectangle (padding of
// a style sheet, margins); and the titles of those columns wider than their column. Each as
// "row column: text in width px", or "title column: text".
inline QStringList CutGridTexts(QTableView &grid,
                                const std::function<bool(const QString &)> &wanted)
{
    QStringList cut;
    QAbstractItemModel *model = grid.model();
    QStyle *style = grid.style();
    const int gridLine = grid.showGrid() ? 1 : 0;
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QStyledItemDelegate plain;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        bool picked = false;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            if (!wanted(index.data().toString()))
                continue;
            picked = true;
            QStyleOptionViewItem option;
            option.initFrom(&grid);
            option.widget = &grid;
            option.font = grid.font();
            option.rect = QRect(0, 0, grid.columnWidth(column) - gridLine,
                                grid.rowHeight(row) - gridLine);
            if (grid.selectionModel() && grid.selectionModel()->isRowSelected(row))
                option.state |= QStyle::State_Selected;
            const auto *delegate =
                qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForIndex(index));
            grid_texts_detail::CellLayout::apply(delegate ? *delegate : plain, &option, index);
            const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid);
            if (QFontMetrics(option.font).horizontalAdvance(option.text)
                > room.width() - 2 * textMargin)
                cut << QStringLiteral("%1 %2: %3 in %4 px")
                           .arg(row)
                           .arg(column)
                           .arg(option.text)
                           .arg(grid.columnWidth(column));
        }
        if (picked && grid.horizontalHeader()->sectionSizeHint(column) > grid.columnWidth(column))
            cut << QStringLiteral("title %1: %2")
                       .arg(column)
                       .arg(model->headerData(column, Qt::Horizontal).toString());
    }
    return cut;
}
