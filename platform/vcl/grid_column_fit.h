#pragma once

#include "platform/vcl/grid_free_text_role.h"

class QTableView;

// Fits the shown columns of `grid` to what they hold, again whenever rows arrive or scroll into
// view, the model is reloaded, the grid's font or style changes or its room changes (the fit
// waits for the event loop, after the other handlers of a reload):
// - each column as wide as its title and its cells as the grid's delegate sizes them (a
//   selected row drawn bold included), measured over the rows in view and a bounded number of
//   rows around them, so a list of any length fits at once; while the grid shows the same
//   list, rows that arrive, change, move or scroll into view may widen a column, never narrow
//   it; a reload (a model reset, or a list emptied), other columns, font or style measure
//   afresh;
// - free text (GridFreeTextRole) takes the room the other columns leave, down to 100 px, so it
//   never pushes them out of view; where the grid scrolls sideways anyway, it gets the room
//   its texts need, up to a short line and never under 100 px; without free text, the room
//   left goes to the last column of texts (not numbers, dates or times), so the last column
//   reaches the grid's right edge; where the values alone are wider, the grid scrolls;
// - a width the user gives a column by dragging its title's border, wider or narrower, holds
//   as long as the grid lives, whatever the grid shows; a width a form's own code gives is the
//   least the column gets; hidden columns stay hidden, and columns the header sizes itself
//   (stretched, fitted by the header) are left to it.
// Calling it again, after the grid got another model, follows that model.
void FitGridColumns(QTableView &grid);
