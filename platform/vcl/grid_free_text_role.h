#pragma once

#include <Qt>

// The title role by which a grid's model names a column of free text (remarks, addresses,
// message contents): headerData(column, Qt::Horizontal, GridFreeTextRole) is true. Every other
// column, however long its texts (a company's name), holds values to be shown whole.
inline constexpr int GridFreeTextRole = Qt::UserRole + 0x4654;
