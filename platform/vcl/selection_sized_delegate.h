#pragma once

#include <QStyledItemDelegate>

// A delegate whose cells ask for the room of their selected look too: a row drawn otherwise
// when selected (in bold, say) keeps its texts whole in columns sized to their contents.
class SelectionSizedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
