#pragma once

#include <QPoint>
#include <QString>

class QTableView;

// The grid draws the column of `field` (a query model's field name) as one line of text:
// the cell is filled as usual, then its text, line breaks as blanks, goes at `offset` from
// the cell's top-left corner, cut off with "…" at the right edge.
void DrawColumnAsOneLine(QTableView &grid, const QString &field, QPoint offset);
