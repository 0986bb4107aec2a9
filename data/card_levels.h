#pragma once

#include <QString>

class TConnection;

// The card levels of zkk: a level's lowest (sx) and highest (xx) points, 0 when no level
// has that name (names compare without case). Throws DatabaseError.
int GetLevelFloor(TConnection &connection, const QString &level);
int GetLevelCeiling(TConnection &connection, const QString &level);

// The trimmed name of the first level (by ID) whose range holds the points; empty when none.
QString LevelForPoints(TConnection &connection, qint64 points);
