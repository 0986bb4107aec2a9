// The member writers of the data module and the monthly totals of the charts.
#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Member ids arrive as text (the desk's hyid); only a whole number names a member.
qint64 memberIdOf(const QString &clientId)
{
    bool isNumber = false;
    // The text is trimmed first, so " 42 " gives 42, while "4a" or an empty text throws.
    const qint64 id = clientId.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        throw DatabaseError(QStringLiteral("会员编号“%1”无效。").arg(clientId));
    return id;
}

void requireOneMember(const QSqlQuery &query, const QString &clientId)
{
    // An unknown id affects no row and throws, so a writer cannot pass over a missing member.
    if (query.numRowsAffected() != 1)
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(clientId));
}

} // namespace

// Runs write on connClient; an unopened connection counts as a DatabaseError. Outside a
// transaction that error is logged with the writer's name and swallowed, so the caller goes on.
// Only DatabaseError is handled; other exceptions pass through.
void TdmSMS::runMemberWriter(const char *writer, const std::function<void()> &write)
{
    try {
        if (!connClient.connected())
            throw DatabaseError(QStringLiteral("connClient 没有打开。"));
        write();
    } catch (const DatabaseError &error) {
        // A commit must not go on without the member's row: the caller rolls back.
        if (connClient.inTransaction())
            throw;
        qWarning().noquote() << writer << error.message();
    }
}

void TdmSMS::UpdateClientAfterConsumption(qint64 points, const QString &clientId, Money spent,
                                          const QString &balance, const QString &level)
{
    runMemberWriter("UpdateClientAfterConsumption", [&]() {
        const qint64 id = memberIdOf(clientId);
        QStringList assignments;
        QVariantList values;
        // Points are written only when the points system is on.
        if (!MainWindowState.NoPointsSystem) {
            assignments << QStringLiteral("hyjf = ?");
            values << points;
        }
        // hyje is set to spent, replacing the stored value rather than adding to it.
        assignments << QStringLiteral("hyje = ?") << QStringLiteral("xfsj = ?");
        values << MoneyValue(spent) << datetime::StoredDateTime(vcl::Now());
        // A blank level leaves kmc as stored.
        if (!level.trimmed().isEmpty()) {
            assignments << QStringLiteral("kmc = ?");
            values << level;
        }
        // An empty balance leaves knje as stored; any other text is converted as money before it
        // is written.
        if (!balance.isEmpty()) {
            assignments << QStringLiteral("knje = ?");
            values << StoredFromText(ColumnKind::Money, balance, QStringLiteral("knje"));
        }
        // The id binds last, to the WHERE mark after all SET marks. With points off, no level and
        // no balance, the statement is "hyje = ?,xfsj = ?" bound to spent, now and the id.
        values << id;
        const QSqlQuery query = RunStatement(
            connClient.database(),
            QStringLiteral("UPDATE Custom SET %1 WHERE ID = ?").arg(assignments.join(u',')),
            values);
        requireOneMember(query, clientId);
    });
}

void TdmSMS::AddToCardBalance(const QString &clientId, Money amount)
{
    runMemberWriter("AddToCardBalance", [&]() {
        // COALESCE turns a null balance into 0 first, so adding 20 to null gives 20; a negative
        // amount lowers the balance.
        const QSqlQuery query =
            RunStatement(connClient.database(),
                         QStringLiteral("UPDATE Custom SET knje = COALESCE(knje, 0) + ? "
                                        "WHERE ID = ?"),
                         {MoneyValue(amount), memberIdOf(clientId)});
        requireOneMember(query, clientId);
    });
}

void TdmSMS::InsertPointsRecord(const QString &clientId, const QString &points,
                                const QString &name, const QString &kind, const QString &note,
                                const QString &amount, const QDateTime &date)
{
    runMemberWriter("InsertPointsRecord", [&]() {
        // fdid keeps clientId as the text given, unchecked. OpenPointsHistory finds rows by the
        // same text, so both must use one form.
        InsertRow(connClient.database(), QStringLiteral("hyjf"),
                  {
                      {QStringLiteral("fdid"), clientId},
                      {QStringLiteral("sjjf"),
                       StoredFromText(ColumnKind::Integer, points, QStringLiteral("sjjf"))},
                      {QStringLiteral("jfrq"), datetime::StoredDateTime(date)},
                      {QStringLiteral("hymc"), name},
                      {QStringLiteral("jftype"), kind},
                      {QStringLiteral("bz"), note},
                      {QStringLiteral("jfje"),
                       StoredFromText(ColumnKind::Money, amount, QStringLiteral("jfje"))},
                  });
    });
}

void TdmSMS::UpdateClientPoints(qint64 points, const QString &clientId, Money,
                                const QString &, const QString &level)
{
    // Outside a sale: errors reach the caller.
    QStringList assignments{QStringLiteral("hyjf = ?"), QStringLiteral("xfsj = ?")};
    // Unlike UpdateClientAfterConsumption, hyjf is written here whatever the points setting.
    QVariantList values{points, datetime::StoredDateTime(vcl::Now())};
    if (!level.trimmed().isEmpty()) {
        assignments << QStringLiteral("kmc = ?");
        values << level;
    }
    // A bad id throws here, before any statement runs.
    values << memberIdOf(clientId);
    const QSqlQuery query = RunStatement(
        connClient.database(),
        QStringLiteral("UPDATE Custom SET %1 WHERE ID = ?").arg(assignments.join(u',')), values);
    requireOneMember(query, clientId);
}

void TdmSMS::OpenPointsHistory(const QString &clientId)
{
    hyjfshowtempADOQuery.open(
        QStringLiteral("SELECT * FROM hyjf WHERE fdid = ? ORDER BY jfrq DESC"), {clientId});
}

void TdmSMS::getMonthlyTotals(TDataset &query, const QString &sql, int year,
                              MonthlyTotals &totals)
{
    // Every month starts as an empty MonthlyTotal, so months without rows stay empty.
    totals.fill(MonthlyTotal{});
    query.open(sql, {year});
    const int count = query.recordCount();
    for (int row = 0; row < count; ++row) {
        const int month = query.value(row, QStringLiteral("M")).toInt();
        // A null or out-of-range month (toInt gives 0 for null) is skipped, so the index never
        // leaves the 12 entries.
        if (month < 1 || month > 12)
            continue;
        // The sum of money units is exact; the chart shows whole units, rounded.
        const Money sum = StoredMoney(query.value(row, QStringLiteral("sCount")));
        // For example, a March sum of 1234.4 goes to totals[2] as {3, 1234}.
        totals[static_cast<std::size_t>(month - 1)] =
            MonthlyTotal{month, sum.rounded(0).wholePart()};
    }
    // The dataset is closed so that it holds no rows after the totals are read.
    query.close();
}

void TdmSMS::GetMonthlySales(int year, MonthlyTotals &totals)
{
    // The year binds to the single mark, and rows come back one per month that has sales.
    getMonthlyTotals(qryspxfLogRec,
                     QStringLiteral("SELECT month(xfrq) AS M, SUM(xfje) AS sCount FROM xfxx "
                                    "WHERE year(xfrq) = ? GROUP BY month(xfrq)"),
                     year, totals);
}

void TdmSMS::GetMonthlyRecharges(int year, MonthlyTotals &totals)
{
    getMonthlyTotals(qryhyczLogRec,
                     QStringLiteral("SELECT month(khrq) AS M, SUM(sjje) AS sCount FROM hycz "
                                    "WHERE year(khrq) = ? GROUP BY month(khrq)"),
                     year, totals);
}
