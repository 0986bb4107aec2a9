/*
 * Measures each cell both unselected and selected and returns the larger of each dimension, so
 * selecting a row never needs more room than its column has.
 */
#include "platform/vcl/selection_sized_delegate.h"

QSize SelectionSizedDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_Selected;
    QStyleOptionViewItem selected = option;
    selected.state |= QStyle::State_Selected;
    return QStyledItemDelegate::sizeHint(plain, index)
        .expandedTo(QStyledItemDelegate::sizeHint(selected, index));
}
