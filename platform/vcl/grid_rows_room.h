#pragma once

class QTableView;

// Keeps `grid` at least as high as `rows` whole rows of its usual height need under its
// titles, with room for a horizontal scroll bar: a layout short of room then scrolls the page
// around the grid instead of squeezing it to a row or two. Measured again once the grid is
// polished and whenever its font or style changes (a skin's style sheet, say).
void KeepRoomForRows(QTableView &grid, int rows);

// The height KeepRoomForRows gives `grid` for `rows` rows, in its font and style of now.
int HeightForRows(const QTableView &grid, int rows);
