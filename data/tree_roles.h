#pragma once

#include <Qt>

// What the tree views of the program keep on their nodes.
inline constexpr int TreeNodeIdRole = Qt::UserRole;
inline constexpr int TreeImageIndexRole = Qt::UserRole + 1;
