/*
 * Looks up card levels in zkk. levelBound reads one bound of a named level, and LevelForPoints
 * finds the level whose sx to xx range holds a point count. UpgradeLevelForPoints combines both to
 * decide a move up. When several rows match, the lowest ID wins.
 */
#include "data/card_levels.h"

#include "data/connection.h"
#include "data/sql_statement.h"

namespace {

// Reads one column of the lowest-ID level with that name. The column name is pasted into the SQL,
// so only the fixed names passed below belong here.
int levelBound(TConnection &connection, const QString &column, const QString &level)
{
    QSqlQuery query = RunStatement(connection.database(),
                                   QStringLiteral("SELECT %1 FROM zkk WHERE kmc = ? "
                                                  "COLLATE NOCASE ORDER BY ID LIMIT 1")
                                       .arg(column),
                                   {level});
    // A missing level reads as 0, so with an unknown current level, any found level whose floor is
    // 0 or more passes the check in UpgradeLevelForPoints.
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

int GetLevelFloor(TConnection &connection, const QString &level)
{
    return levelBound(connection, QStringLiteral("sx"), level);
}

int GetLevelCeiling(TConnection &connection, const QString &level)
{
    return levelBound(connection, QStringLiteral("xx"), level);
}

QString LevelForPoints(TConnection &connection, qint64 points)
{
    // Both ends are inclusive: with levels 0–99 and 100–199, 100 points give the second.
    // Overlapping ranges go to the lower ID.
    QSqlQuery query = RunStatement(connection.database(),
                                   QStringLiteral("SELECT kmc FROM zkk WHERE sx <= ? AND xx >= ? "
                                                  "ORDER BY ID LIMIT 1"),
                                   {points, points});
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

QString UpgradeLevelForPoints(TConnection &connection, qint64 points, const QString &cardKind,
                              const QString &currentLevel)
{
    const QString level = LevelForPoints(connection, points);
    // No level, or the member's own level by name without case, means no move.
    if (level.isEmpty() || level.compare(currentLevel, Qt::CaseInsensitive) == 0)
        return QString();
    if (cardKind == QStringLiteral("无卡会员"))
        return QString();
    // Say the current level spans 100–199. A found level starting at 150 is refused, since 150 <
    // 199, while one starting at 199 or 200 is accepted.
    if (GetLevelFloor(connection, level) < GetLevelCeiling(connection, currentLevel))
        return QString();
    return level;
}

Money LevelDiscountRate(TConnection &connection, const QString &level)
{
    // fromWhole(1) is the factor for no discount. It is returned for an empty level, a missing row
    // or a zkl that does not parse.
    const Money none = Money::fromWhole(1);
    if (level.isEmpty())
        return none;
    QSqlQuery query =
        RunStatement(connection.database(),
                     QStringLiteral("SELECT zkl FROM zkk WHERE kmc = ? COLLATE NOCASE"), {level});
    if (!query.next())
        return none;
    return Money::tryParse(query.value(0).toString().trimmed()).value_or(none);
}
