#include "data/card_levels.h"

#include "data/connection.h"
#include "data/sql_statement.h"

namespace {

int levelBound(TConnection &connection, const QString &column, const QString &level)
{
    QSqlQuery query = RunStatement(connection.database(),
                                   QStringLiteral("SELECT %1 FROM zkk WHERE kmc = ? "
                                                  "COLLATE NOCASE ORDER BY ID LIMIT 1")
                                       .arg(column),
                                   {level});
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
    QSqlQuery query = RunStatement(connection.database(),
                                   QStringLiteral("SELECT kmc FROM zkk WHERE sx <= ? AND xx >= ? "
                                                  "ORDER BY ID LIMIT 1"),
                                   {points, points});
    return query.next() ? query.value(0).toString().trimmed() : QString();
}
