/*
 * Builds the queries that open the call log (ldxx) on a dataset, newest first by ctime. The kind
 * filters through the ztype text from CallKindText, and an optional range of whole days can narrow
 * it further; CallCountText gives the caption for the row count.
 */
#include "calls/call_list_queries.h"

#include "data/dataset.h"

#include <QVariantList>

namespace {

// Midnight at the start of the day, in the "yyyy-MM-dd hh:mm:ss" shape that both bounds of the
// range use.
QString dayStart(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

} // namespace

QString CallKindText(CallListKind kind)
{
    switch (kind) {
    case CallListKind::Missed:
        return QStringLiteral("未接");
    case CallListKind::Incoming:
        return QStringLiteral("来电");
    case CallListKind::Outgoing:
        return QStringLiteral("去电");
    case CallListKind::All:
        break;
    }
    // All has no ztype value and gives an empty string, so the openers leave out the ztype
    // condition for All rather than matching empty.
    return QString();
}

void OpenCallList(TDataset &calls, CallListKind kind)
{
    if (kind == CallListKind::All)
        calls.open(QStringLiteral("SELECT * FROM ldxx ORDER BY ctime DESC"));
    else
        calls.open(QStringLiteral("SELECT * FROM ldxx WHERE ztype = ? ORDER BY ctime DESC"),
                   {CallKindText(kind)});
}

void OpenCallListBetween(TDataset &calls, CallListKind kind, const QDate &from, const QDate &to)
{
    QString sql = QStringLiteral("SELECT * FROM ldxx WHERE ctime >= ? AND ctime < ?");
    // The upper bound is midnight after `to`, compared with a strict <, so every time on `to` is
    // included; from equal to to gives exactly one whole day.
    QVariantList values{dayStart(from), dayStart(to.addDays(1))};
    if (kind != CallListKind::All) {
        sql += QStringLiteral(" AND ztype = ?");
        values << CallKindText(kind);
    }
    calls.open(sql + QStringLiteral(" ORDER BY ctime DESC"), values);
}

QString CallCountText(int count)
{
    return QStringLiteral("当前电话信息：%1条").arg(count);
}
