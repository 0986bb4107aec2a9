/*
 * Only lines whose sj is NULL change, so a second run leaves stamped lines as they are. A line
 * with no matching xfxx row gets MIN of nothing and stays NULL.
 */
#include "data/schema/bill_line_times.h"

#include "data/sql_statement.h"

#include <QSqlDatabase>

void StampOldBillLines(QSqlDatabase &database)
{
    RunStatement(database,
                 QStringLiteral("UPDATE xfsp SET sj = (SELECT MIN(xfxx.xfrq) FROM xfxx "
                                "WHERE xfxx.fdid = xfsp.xfid) WHERE sj IS NULL"));
}
