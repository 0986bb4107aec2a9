#pragma once

class QString;
class QTableView;

// Keeps every shown column of `grid` whose cells hold a date with a time of day at least as
// wide as its texts and its title need: each cell as the grid's delegate sizes it (a selected
// row drawn bold included), in the font and with the padding the grid really draws with. It
// widens them again whenever rows arrive, the model is reloaded or the grid's font or style
// changes (the fit waits for the event loop, after the other handlers of a reload), and
// never narrows a column. Calling it again, after the grid got another model, follows that
// model.
void KeepDateTimeColumnsWhole(QTableView &grid);
// Whether `text` reads as a date with a time of day ("2026-12-14 08:30", seconds optional).
bool IsDateTimeText(const QString &text);
