/*
 * Opens and settles bills on account in xfxx through a TDataset. The unpaid list binds two values,
 * the refund type and a JSON array of collected IDs. After a collection it reloads with that array
 * grown, so settled bills stay visible, while any other statement is simply run again. Collection
 * clears isqk only while it is still set, so a concurrent change shows up as a failure.
 */
#include "sales/statistics/unpaid_bills.h"

#include "data/dataset.h"
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace {

const QString Returned = QStringLiteral("消单退款");

// The debts, and the bills collected from this list since it was opened (the JSON list bound
// second).
const QString UnpaidStatement = QStringLiteral(
    "SELECT * FROM xfxx WHERE (isqk <> 0 AND COALESCE(TRIM(jetype), '') <> ?) "
    "OR ID IN (SELECT value FROM json_each(?)) ORDER BY xfrq DESC, ID DESC");

void openUnpaid(TDataset &bills, const std::vector<int> &collected)
{
    bills.close();
    bills.open(UnpaidStatement, {Returned, JsonIdList(collected)});
}

// Reads the JSON list back from the dataset's second bound value; with fewer than two values the
// list is empty.
std::vector<int> collectedIds(const TDataset &bills)
{
    std::vector<int> ids;
    if (bills.values().size() < 2)
        return ids;
    const QJsonArray listed =
        QJsonDocument::fromJson(bills.values().at(1).toString().toUtf8()).array();
    for (const QJsonValue &id : listed)
        ids.push_back(id.toInt());
    return ids;
}

} // namespace

void OpenUnpaidBills(TDataset &bills)
{
    openUnpaid(bills, {});
}

bool IsOpenDebt(const TDataset &bills, int row)
{
    // Mirrors the unpaid statement: a null or blank jetype counts as not returned.
    return StoredYesNo(bills.value(row, QStringLiteral("isqk")))
           && bills.value(row, QStringLiteral("jetype")).toString().trimmed() != Returned;
}

bool CollectUnpaidBill(TDataset &bills, int row)
{
    const QVariant id = bills.value(row, QStringLiteral("ID"));
    if (id.isNull())
        return false;
    const QSqlQuery update =
        RunStatement(bills.connection()->database(),
                     QStringLiteral("UPDATE xfxx SET isqk = ? WHERE ID = ? AND isqk <> 0"),
                     {YesNoValue(false), id});
    // The isqk <> 0 guard makes a second collection of the same bill affect no row, so it gives
    // false.
    return update.numRowsAffected() == 1;
}

void ReloadAfterCollecting(TDataset &bills, int collectedRow)
{
    if (bills.sql() == UnpaidStatement) {
        std::vector<int> collected = collectedIds(bills);
        collected.push_back(bills.value(collectedRow, QStringLiteral("ID")).toInt());
        openUnpaid(bills, collected);
    } else {
        bills.open();
    }
    // The collected bill remains in the unpaid list, so the same row index is made current again.
    bills.setCurrentRow(collectedRow);
}

void OpenDiscountedLines(TDataset &lines)
{
    // sl and dj are both in money units: their product carries the units twice.
    const QString product = QStringLiteral("(sl * dj)");
    lines.close();
    // Integer division truncates toward zero, so adding half a unit to a non-negative product and
    // subtracting it from a negative one rounds half away from zero; with 100 units per whole,
    // 12350 gives 124 and -12350 gives -124.
    lines.open(QStringLiteral("SELECT * FROM xfsp WHERE (CASE WHEN %1 >= 0 THEN %1 + %2 ELSE %1 - %2 "
                              "END) / %3 <> hjje ORDER BY ID")
                   .arg(product)
                   .arg(Money::UnitsPerWhole / 2)
                   .arg(Money::UnitsPerWhole));
}
