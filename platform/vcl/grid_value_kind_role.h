#pragma once

#include <Qt>

// What the values of a grid's column are, beyond the text it shows: exports write numbers and
// dates as such, so a spreadsheet can sum and sort them.
enum class GridValueKind {
    Text,     // written as shown, digits and leading zeros kept (card numbers, phone numbers)
    Number,   // counts, quantities
    Amount,   // money, shown with two decimals at least
    DateTime, // a day, or a day and its time
};

// The title role by which a grid's model names the kind of a column's values:
// headerData(column, Qt::Horizontal, GridValueKindRole) holds a GridValueKind as an int. A
// column without one holds text.
inline constexpr int GridValueKindRole = Qt::UserRole + 0x564B;
