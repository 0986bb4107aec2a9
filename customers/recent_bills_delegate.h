#pragma once

#include "platform/vcl/selection_sized_delegate.h"

class TDataset;

// Paints the counter's recent bills (bsSkinDBGrid1): on-account bills in red, the others in
// green; a selected row white and bold on green, its cells sized for that bold; the second
// column says "欠款" or "完成"; the remark column shows the bill's remark or "  无", followed
// by `remarkBlanks` blanks.
class RecentBillsDelegate : public SelectionSizedDelegate {
    Q_OBJECT
public:
    // The bills are the rows of `bills`; statusColumn and remarkColumn are grid columns.
    RecentBillsDelegate(TDataset &bills, int statusColumn, int remarkColumn, QObject *parent,
                        int remarkBlanks = 0);

    // For grids whose columns move when their statement changes.
    void setColumns(int statusColumn, int remarkColumn);

    // Public so that a test can read what a cell is painted with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TDataset &m_bills;
    int m_statusColumn;
    int m_remarkColumn;
    int m_remarkBlanks;
};
