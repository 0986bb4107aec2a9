#pragma once

#include <QStyledItemDelegate>

// Draws each row's number (from 1) in the column it is set on, whatever the cell holds.
class RowNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QString::number(index.row() + 1);
    }
};
