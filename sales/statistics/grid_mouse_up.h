#pragma once

#include <functional>

class QTableView;

// Runs the action whenever a mouse button is released over the grid's rows.
void RunOnGridMouseUp(QTableView &grid, std::function<void()> action);
