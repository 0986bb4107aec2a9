/*
 * Opens the stock view's goods and movement datasets with filtered queries and returns the figures
 * the view shows next to them.
 */
#include "data/stock_queries.h"

#include "core/datetime_text.h"
#include "data/dataset.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

namespace {

// A limit set as a number; an empty one compares with nothing.
const QString LimitSet = QStringLiteral("typeof(%1) IN ('integer', 'real')");

} // namespace

int OpenGoodsInStockRange(TDataset &goods, qint64 lower, qint64 upper)
{
    // Both bounds are strict: with 0 and 10, goods holding 1 to 9 are listed.
    goods.open(QStringLiteral("SELECT * FROM spxx WHERE (sl > ?) AND (sl < ?)"), {lower, upper});
    return goods.recordCount();
}

int OpenGoodsInStockAlarm(TDataset &goods, StockAlarm alarm)
{
    const bool below = alarm == StockAlarm::BelowMinimum;
    const QString limit = below ? QStringLiteral("zdkc") : QStringLiteral("zgkc");
    // BelowMinimum gives WHERE typeof(zdkc) IN ('integer', 'real') AND (sl < zdkc); AboveMaximum
    // uses zgkc with >.
    goods.open(QStringLiteral("SELECT * FROM spxx WHERE %1 AND (sl %2 %3)")
                   .arg(LimitSet.arg(limit), below ? QStringLiteral("<") : QStringLiteral(">"),
                        limit));
    return goods.recordCount();
}

QString OpenStockChanges(TDataset &movements, const StockChangeFilter &filter)
{
    QString condition = QStringLiteral("sptime >= ? AND sptime < ?");
    // The end bound from StoredDayEnd is compared with <, against the stored date-time text.
    QVariantList values{datetime::StoredDate(filter.from), datetime::StoredDayEnd(filter.to)};
    const QString goodsId = filter.goodsId.trimmed();
    if (!goodsId.isEmpty()) {
        // The goods condition and its value are both put at the front, so placeholders and values
        // stay in the same order.
        condition.prepend(QStringLiteral("spid = ? AND "));
        values.prepend(goodsId);
    }
    movements.close();
    QSqlQuery sum = RunStatement(movements.connection()->database(),
                                 QStringLiteral("SELECT SUM(sl) AS sl1 FROM spkc WHERE ") +
                                     condition,
                                 values);
    // SUM over no rows is NULL, which gives the empty text.
    const QString total = sum.next() && !sum.value(0).isNull() ? sum.value(0).toString()
                                                                : QString();
    // The listing uses the same condition and values as the sum, so the total matches the rows
    // shown; equal times are ordered by ID, newest first.
    movements.open(QStringLiteral("SELECT * FROM spkc WHERE ") + condition +
                       QStringLiteral(" ORDER BY sptime DESC, ID DESC"),
                   values);
    return total;
}
