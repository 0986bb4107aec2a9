#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// The staff list "员工管理", modal over the window, freed afterwards.
void OpenEmployeeList(QWidget &window);

// The staff list as a picker (the commission statistics): owned by the window, 436 × 333 at
// `position`, the staff in post. The chosen employee's ID ("确认(F5)" or a double click), or
// nothing when it was closed.
std::optional<int> ChooseEmployee(QWidget &window, const QPoint &position);
