/*
 * Builds and runs the purchase-records queries on tables spjh and spjhxx. A kind becomes an SQL
 * fragment with bound values, joined to the date range. That one statement is first wrapped in a
 * sum query for the totals and then opened into the documents dataset, so the totals and the list
 * share one filter. Document lines are opened by document number, and the dataset is closed again
 * when there are none.
 */
#include "sales/statistics/purchase_records_queries.h"

#include "core/datetime_text.h"
#include "data/dataset.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

namespace {

// A LIKE pattern matching the customer-return text anywhere in bz. It picks customer returns and
// also excludes them from supplier returns.
const QString CustomerReturnRemark = QStringLiteral("%客户消单退商品%");

struct KindCondition {
    QString sql;
    QVariantList values;
};

// Maps a kind to its SQL fragment and values. None and All give an empty condition, leaving only
// the date range. For example, Return gives "(jhdh LIKE ? OR jhdh LIKE ?)" with TH% and TD%.
KindCondition kindCondition(PurchaseKind kind)
{
    switch (kind) {
    case PurchaseKind::Purchase:
        return {QStringLiteral("(jhdh LIKE ?)"), {QStringLiteral("JH%")}};
    case PurchaseKind::Return:
        return {QStringLiteral("(jhdh LIKE ? OR jhdh LIKE ?)"),
                {QStringLiteral("TH%"), QStringLiteral("TD%")}};
    // Matches numbers starting THGY, or TH numbers whose remark lacks the customer-return text.
    // COALESCE turns a null bz into '' so such rows still match, since NULL NOT LIKE never
    // matches.
    case PurchaseKind::SupplierReturn:
        return {QStringLiteral(
                    "(jhdh LIKE ? OR (jhdh LIKE ? AND COALESCE(bz, '') NOT LIKE ?))"),
                {QStringLiteral("THGY%"), QStringLiteral("TH%"), CustomerReturnRemark}};
    case PurchaseKind::CustomerReturn:
        return {QStringLiteral("(ztype = ? OR bz LIKE ?)"),
                {QStringLiteral("客户退货"), CustomerReturnRemark}};
    case PurchaseKind::None:
    case PurchaseKind::All:
        break;
    }
    return {};
}

} // namespace

PurchaseTotals OpenPurchaseDocuments(TDataset &documents, const PurchaseRecordsFilter &filter)
{
    KindCondition condition = kindCondition(filter.kind);
    // For example, Purchase gives "(jhdh LIKE ?) AND (rq >= ? AND rq < ?)", while All gives only
    // the date part.
    QString where = condition.sql.isEmpty() ? QString() : condition.sql + QStringLiteral(" AND ");
    where += QStringLiteral("(rq >= ? AND rq < ?)");
    QVariantList values = condition.values;
    // The values must follow the placeholder order: the kind's values first, then the start date
    // and the end of the last day.
    values << datetime::StoredDate(filter.from) << datetime::StoredDayEnd(filter.to);
    const QString statement =
        QStringLiteral("SELECT * FROM spjh WHERE %1 ORDER BY rq DESC, ID DESC").arg(where);

    documents.close();
    PurchaseTotals totals;
    {
        // Sums the same statement as a subquery before the dataset is opened.
        QSqlQuery sums = RunStatement(
            documents.connection()->database(),
            QStringLiteral("SELECT SUM(sl), SUM(heje) FROM (%1)").arg(statement), values);
        // SUM over no rows is NULL, so both optionals stay empty and the label shows blanks after
        // its captions.
        if (sums.next() && !sums.value(0).isNull()) {
            totals.quantity = sums.value(0).toLongLong();
            totals.amount = Money::fromUnits(sums.value(1).toLongLong());
        }
    }
    documents.open(statement, values);
    // The document count comes from the opened dataset, not from the sum query.
    totals.documents = documents.recordCount();
    return totals;
}

QString PurchaseTotalsText(const PurchaseTotals &totals)
{
    // An empty optional prints as nothing after its caption.
    return QStringLiteral("单据数：") + QString::number(totals.documents)
           + QStringLiteral("   合计进货数量：")
           + (totals.quantity ? QString::number(*totals.quantity) : QString())
           + QStringLiteral("    合计进货金额：")
           + (totals.amount ? totals.amount->toText() : QString());
}

bool OpenPurchaseLines(TDataset &lines, const QString &documentNumber)
{
    lines.close();
    lines.open(QStringLiteral("SELECT * FROM spjhxx WHERE djbh = ? ORDER BY ID"),
               {documentNumber});
    if (!lines.isEmpty())
        return true;
    lines.close();
    return false;
}
