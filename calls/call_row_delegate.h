#pragma once

#include "platform/vcl/selection_sized_delegate.h"

class TDataset;

// Paints the rows of a call list by the call's kind: missed red, incoming green, outgoing
// blue. The full list also draws a selected row white and bold on green (and sizes its cells
// for that bold) and its remark column in blue; the counter's list takes the three text
// colours only.
class CallRowDelegate : public SelectionSizedDelegate {
    Q_OBJECT
public:
    enum class Style { Full, TextColoursOnly };

    // The calls are the rows of `calls`; a Full grid shows the dataset's own model, whose
    // column bz is the remark.
    CallRowDelegate(TDataset &calls, Style style, QObject *parent);

    // Public so that a test can read what a cell is painted with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TDataset &m_calls;
    Style m_style;
};
