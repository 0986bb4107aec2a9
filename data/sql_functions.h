#pragma once

#include <QSqlDatabase>

// Registers year(), month(), day() and cdate() on a connection, so that queries read as the
// old ones did. They take a date text "yyyy-mm-dd[ hh:mm[:ss]]" (also with "/" or "T") and
// give NULL for anything else. cdate() gives the stored form "yyyy-MM-dd hh:mm:ss".
// currencytext() gives a money column's Currency text ("120", "12.5") and datetext() a stored
// date-time as the grids show it (the date alone at midnight), so that a search text matches
// them as they read. Returns false when the connection is not an SQLite one.
bool RegisterSqlFunctions(const QSqlDatabase &database);
