#pragma once

class QTableView;

// Fits the shown columns of `grid` to what they hold, again whenever rows arrive, the model
// is reloaded, the grid's font or style changes or its room changes (the fit waits for the
// event loop, after the other handlers of a reload):
// - each column as wide as its title and its cells as the grid's delegate sizes them (a
//   selected row drawn bold included), measured over the rows in view and a bounded number of
//   rows around them, so a list of any length fits at once;
// - a column whose texts are wider than a short line (remarks, message contents) is free
//   text: it takes the room the other columns leave, down to a few characters, so it never
//   pushes them out of view; without one, the room left goes to the last column of texts
//   (not numbers, dates or times), so the last column reaches the grid's right edge;
// - a width given to a column by anyone else (the user's drag, a form's own width) is the
//   least the column gets; hidden columns stay hidden, and columns the header sizes itself
//   (stretched, fitted by the header) are left to it.
// Calling it again, after the grid got another model, follows that model.
void FitGridColumns(QTableView &grid);
