/*
 * Builds and opens the SQL behind the statistics pages, and reads bill and ledger figures for the
 * summaries and charts. The list openers share one path: listCondition joins an optional member
 * test, an optional text search and a date range into WHERE text with positional values, and
 * openList adds the ordering and reopens the dataset. The figure readers rerun a dataset's own
 * statement, or a month's statement, as a subquery through a forward-only query and map each row
 * by column position. The goods analysis uses two datasets twice, first for their totals and then
 * for the ranked lists.
 */
#include "sales/statistics/statistics_queries.h"

#include "core/datetime_text.h"
#include "data/database_failure.h"
#include "data/dataset.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/text_search.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// "member = ? AND (text in columns) AND date range", values in that order.
TextSearchCondition listCondition(const QString &table, const QString &memberColumn,
                                  const QStringList &textColumns, const QString &dateColumn,
                                  const StatisticsFilter &filter)
{
    // Each term is pushed together with its values, so the ? marks and condition.values stay in
    // the same order. For bills, member ' 12 ' with blank text gives "(hykh = ?) AND (xfrq >= ?
    // AND xfrq < ?)", bound to '12', the stored start of from and the stored end of to.
    TextSearchCondition condition;
    QStringList terms;
    const QString member = filter.memberId.trimmed();
    // A member id that is blank after trimming adds no term, so every member matches.
    if (!member.isEmpty()) {
        terms << QStringLiteral("(%1 = ?)").arg(memberColumn);
        condition.values << member;
    }
    if (!filter.text.trimmed().isEmpty()) {
        const TextSearchCondition text = AnyColumnContains(table, textColumns, filter.text);
        terms << text.sql;
        condition.values << text.values;
    }
    // The date range is always added, so the joined SQL is never empty.
    terms << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(dateColumn);
    condition.values << datetime::StoredDate(filter.from) << datetime::StoredDayEnd(filter.to);
    condition.sql = terms.join(QStringLiteral(" AND "));
    return condition;
}

// The column as a quoted name, so that no text of it reaches the statement as SQL.
QString orderTerm(const ListOrder &order)
{
    // Doubling each double quote keeps the whole name inside one quoted identifier. Column xjje
    // descending gives "xjje" DESC, and a name a"b becomes "a""b".
    QString name = order.column;
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"' + (order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

// Newest first unless `order` names the leading sort keys.
void openList(TDataset &dataset, const QString &table, const QString &memberColumn,
              const QStringList &textColumns, const QString &dateColumn,
              const StatisticsFilter &filter, const QString &order = QString())
{
    const TextSearchCondition condition =
        listCondition(table, memberColumn, textColumns, dateColumn, filter);
    // The date and then ID, both descending, always close the order, so a caller's order only
    // sorts first and ties fall back to newest first. For bills, an order "xjje" ASC yields ORDER
    // BY "xjje" ASC, xfrq DESC, ID DESC.
    const QString newestFirst = QStringLiteral("%1 DESC, ID DESC").arg(dateColumn);
    // The dataset is closed first so that it reopens with the new statement and values.
    dataset.close();
    dataset.open(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3")
                     .arg(table, condition.sql,
                          order.isEmpty() ? newestFirst : order + QStringLiteral(", ") + newestFirst),
                 condition.values);
}

void openBills(TDataset &bills, const StatisticsFilter &filter, const QString &order = QString())
{
    openList(bills, QStringLiteral("xfxx"), QStringLiteral("hykh"),
             {QStringLiteral("bz"), QStringLiteral("xffs"), QStringLiteral("jetype")},
             QStringLiteral("xfrq"), filter, order);
}

std::pair<QString, QString> monthRange(int year, int month)
{
    // The range is half-open, from day 1 up to day 1 of the next month; addMonths carries month 12
    // into month 1 of the next year.
    const QDate first(year, month, 1);
    return {datetime::StoredDate(first), datetime::StoredDate(first.addMonths(1))};
}

Money moneyValue(const QSqlQuery &query, int column)
{
    // Money columns hold whole units, and a NULL value reads as 0.
    return Money::fromUnits(query.value(column).toLongLong());
}

// A statement whose rows are read once, front to back.
QSqlQuery forwardQuery(const QSqlDatabase &database, const QString &sql,
                       const QVariantList &values)
{
    QSqlQuery query(database);
    // Forward-only, since each caller reads the rows once, in order.
    query.setForwardOnly(true);
    // A failure to prepare or to run throws DatabaseFailure, which carries the statement, so
    // callers only ever step through an executed query.
    if (!query.prepare(sql))
        throw DatabaseFailure(QStringLiteral("数据读取失败"), query.lastError(), sql);
    // Values bind by position in list order, matching the ? marks.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseFailure(QStringLiteral("数据读取失败"), query.lastError(), sql);
    return query;
}

// This order fixes the indices 0 to 7 that billFiguresAt reads, and it leaves index 8 for the
// discounted total in DiscountedBillsOfAll.
const QString BillFigureColumns =
    QStringLiteral("xffs, jetype, isqk, xfje, xjje, fkfs, sdjf, dzhje");

// The figures in the first columns of a row, in the order of BillFigureColumns.
BillFigures billFiguresAt(const QSqlQuery &query)
{
    BillFigures bill;
    bill.xffs = query.value(0).toString();
    bill.jetype = query.value(1).toString();
    bill.isqk = StoredYesNo(query.value(2));
    bill.xfje = moneyValue(query, 3);
    bill.xjje = moneyValue(query, 4);
    bill.fkfs = moneyValue(query, 5);
    bill.sdjf = moneyValue(query, 6);
    bill.dzhje = moneyValue(query, 7);
    return bill;
}

// The lines of the bill numbered by the expression at their discounted prices, price times
// quantity times rate summed and brought back to money units: NULL for a bill without lines.
QString discountedLinesTotal(const QString &billNumber)
{
    // The argument is pasted into the SQL as text, so callers pass a column expression such as
    // xfxx.fdid and never entered text. SUM over no lines gives NULL.
    return QStringLiteral("(SELECT ROUND(SUM(l.dj * l.sl * l.dzl) / 10000.0) FROM xfsp l "
                          "WHERE l.xfid = %1)")
        .arg(billNumber);
}

// The figures of every row a statement over xfxx selects.
std::vector<BillFigures> readBills(const QSqlDatabase &database, const QString &rows,
                                   const QVariantList &values)
{
    // The given statement becomes a subquery, so it must provide every column in
    // BillFigureColumns; SELECT * over xfxx does.
    QSqlQuery query = forwardQuery(
        database,
        QStringLiteral("SELECT %1 FROM (%2)").arg(BillFigureColumns, rows),
        values);
    std::vector<BillFigures> bills;
    while (query.next())
        bills.push_back(billFiguresAt(query));
    return bills;
}

std::vector<LedgerFigures> readLedger(const QSqlDatabase &database, const QString &rows,
                                      const QVariantList &values)
{
    // Ledger rows use the same wrapping, so the statement must provide czlx, czje and sjje.
    QSqlQuery query = forwardQuery(
        database, QStringLiteral("SELECT czlx, czje, sjje FROM (%1)").arg(rows), values);
    std::vector<LedgerFigures> ledger;
    while (query.next())
        ledger.push_back({query.value(0).toString(), moneyValue(query, 1), moneyValue(query, 2)});
    return ledger;
}

std::optional<Money> optionalSum(TDataset &totals)
{
    // Reads ss1 from the dataset's current row. SUM over no rows yields NULL, which becomes
    // nullopt rather than zero.
    const QVariant sum = totals.value(QStringLiteral("ss1"));
    if (sum.isNull())
        return std::nullopt;
    return Money::fromUnits(sum.toLongLong());
}

} // namespace

void OpenBillList(TDataset &bills, const StatisticsFilter &filter,
                  const std::optional<ListOrder> &order)
{
    // Without an order the list is newest first; with one, orderTerm quotes the column before it
    // reaches the statement.
    openBills(bills, filter, order ? orderTerm(*order) : QString());
}

void OpenBillListByCash(TDataset &bills, const StatisticsFilter &filter, bool descending)
{
    // Equal cash parts keep the newest-first tie order that openList appends.
    openBills(bills, filter, descending ? QStringLiteral("xjje DESC") : QStringLiteral("xjje ASC"));
}

void OpenPointsList(TDataset &points, const StatisticsFilter &filter)
{
    // Points rows keep the member in fdid, so the member filter tests that column.
    openList(points, QStringLiteral("hyjf"), QStringLiteral("fdid"),
             {QStringLiteral("bz"), QStringLiteral("jftype")}, QStringLiteral("jfrq"), filter);
}

void OpenLedgerList(TDataset &ledger, const StatisticsFilter &filter,
                    const std::optional<ListOrder> &order)
{
    openList(ledger, QStringLiteral("hycz"), QStringLiteral("hyid"),
             {QStringLiteral("bz"), QStringLiteral("czlx")}, QStringLiteral("khrq"), filter,
             order ? orderTerm(*order) : QString());
}

std::vector<BillFigures> BillFiguresOfAll(TDataset &bills)
{
    // A closed dataset gives an empty list. For an open one, its statement and values are rerun on
    // its connection in a separate forward-only query.
    if (!bills.active())
        return {};
    return readBills(bills.connection()->database(), bills.sql(), bills.values());
}

std::vector<LedgerFigures> LedgerFiguresOfAll(TDataset &ledger)
{
    if (!ledger.active())
        return {};
    return readLedger(ledger.connection()->database(), ledger.sql(), ledger.values());
}

void OpenDiscountedBills(TDataset &bills, const QDate &from, const QDate &to)
{
    bills.close();
    // Keeps the bills whose xfje differs from the sum of their lines at discounted prices. For a
    // bill without lines that sum is NULL, and xfje <> NULL is never true, so such bills are left
    // out.
    bills.open(QStringLiteral("SELECT * FROM xfxx WHERE xfje <> %1 AND xfrq >= ? AND xfrq < ? "
                              "ORDER BY xfrq DESC, ID DESC")
                   .arg(discountedLinesTotal(QStringLiteral("xfxx.fdid"))),
               {datetime::StoredDate(from), datetime::StoredDayEnd(to)});
}

std::vector<DiscountedBill> DiscountedBillsOfAll(TDataset &bills)
{
    if (!bills.active())
        return {};
    // Reruns the dataset's statement under the alias b and adds each bill's discounted total after
    // the eight figure columns, matched on the trimmed bill number; moneyValue turns a NULL total
    // into 0.
    QSqlQuery query = forwardQuery(
        bills.connection()->database(),
        QStringLiteral("SELECT %1, %2 FROM (%3) b")
            .arg(BillFigureColumns, discountedLinesTotal(QStringLiteral("TRIM(b.fdid)")),
                 bills.sql()),
        bills.values());
    std::vector<DiscountedBill> result;
    while (query.next())
        result.push_back({billFiguresAt(query), moneyValue(query, 8)});
    return result;
}

std::vector<BillFigures> MonthBills(const QSqlDatabase &database, int year, int month)
{
    // The month is read by its own query, independent of any open dataset or filter.
    const auto [from, to] = monthRange(year, month);
    return readBills(database, QStringLiteral("SELECT * FROM xfxx WHERE xfrq >= ? AND xfrq < ?"),
                     {from, to});
}

std::vector<LedgerFigures> MonthLedger(const QSqlDatabase &database, int year, int month)
{
    const auto [from, to] = monthRange(year, month);
    return readLedger(database, QStringLiteral("SELECT * FROM hycz WHERE khrq >= ? AND khrq < ?"),
                      {from, to});
}

GoodsAnalysisTotals OpenGoodsAnalysis(TDataset &byQuantity, TDataset &byAmount,
                                      const GoodsAnalysisFilter &filter)
{
    QString lines = QStringLiteral("SELECT * FROM xfsp");
    QVariantList values;
    // A WHERE clause is added only when both dates are given; otherwise every line is counted and
    // excludeReturned has no effect.
    if (filter.from && filter.to) {
        lines += QStringLiteral(" WHERE ");
        if (filter.excludeReturned) {
            // Keeps the lines of bills whose jetype differs from the return kind. Its value is
            // bound before the dates, matching the placeholder order.
            lines += QStringLiteral("(xfid IN (SELECT fdid FROM xfxx WHERE jetype <> ?)) AND ");
            values << QStringLiteral("消单退款");
        }
        lines += QStringLiteral("(sj >= ? AND sj < ?)");
        values << datetime::StoredDate(*filter.from) << datetime::StoredDayEnd(*filter.to);
    }
    // Sums per goods; ss, a sum of a money column, reads and exports as money.
    const auto perGoods = [&lines](const char *column) {
        // perGoods groups the filtered lines by spid and SPMC. total sums those groups into the
        // single row ss1, and list ranks them largest first, with the goods name breaking ties.
        return QStringLiteral("SELECT spid, SPMC, SUM(%1) AS total FROM (%2) GROUP BY spid, SPMC")
            .arg(QLatin1String(column), lines);
    };
    const auto total = [&perGoods](const char *column) {
        return QStringLiteral("SELECT SUM(total) AS ss1 FROM (%1)").arg(perGoods(column));
    };
    const auto list = [&perGoods](const char *column) {
        return QStringLiteral("SELECT spid, SPMC, total AS ss FROM (%1) "
                              "ORDER BY total DESC, SPMC")
            .arg(perGoods(column));
    };
    GoodsAnalysisTotals totals;
    // The money kind of ss is set before any open, so the list column reads and exports as money.
    for (TDataset *sums : {&byQuantity, &byAmount})
        sums->model()->setComputedKinds({{QStringLiteral("ss"), ColumnKind::Money}});
    byQuantity.close();
    byAmount.close();
    // Both datasets run twice with the same values, because every statement has the same
    // placeholders. The first run is for the totals, which are read at once; the datasets are then
    // closed and reopened with the ranked lists, which they keep on return.
    byQuantity.open(total("sl"), values);
    byAmount.open(total("hjje"), values);
    totals.quantity = optionalSum(byQuantity);
    totals.amount = optionalSum(byAmount);
    byQuantity.close();
    byAmount.close();
    byQuantity.open(list("sl"), values);
    byAmount.open(list("hjje"), values);
    return totals;
}
