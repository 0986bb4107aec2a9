#pragma once

#include "data/money.h"

#include <QString>

class TConnection;

// The card levels of zkk: a level's lowest (sx) and highest (xx) points, 0 when no level
// has that name (names compare without case). Throws DatabaseError.
int GetLevelFloor(TConnection &connection, const QString &level);
int GetLevelCeiling(TConnection &connection, const QString &level);

// The trimmed name of the first level (by ID) whose range holds the points; empty when none.
QString LevelForPoints(TConnection &connection, qint64 points);

// The level a member moves up to with that many points: the first level holding them,
// unless it is the member's own level, the member has no card ("无卡会员") or the level
// starts below the top of the member's level (never down or sideways). Empty for no move.
QString UpgradeLevelForPoints(TConnection &connection, qint64 points, const QString &cardKind,
                              const QString &currentLevel);

// The level's discount factor (zkl); 1 when the level is empty, unknown or has no number.
Money LevelDiscountRate(TConnection &connection, const QString &level);
