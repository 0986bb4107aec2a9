/*
 * Builds the commission queries on xsygj. OpenCommission assembles one filtered SELECT and opens
 * it newest first into the rows dataset. It wraps the same SELECT in a grouped query for the
 * per-employee dataset, binding the same values to both. It then sums the groups into the summary
 * and tells the rows dataset its count.
 */
#include "sales/statistics/wages_queries.h"

#include "core/datetime_text.h"
#include "data/dataset.h"

#include <QSqlRecord>
#include <QStringList>

namespace {

const QString RowColumns = QStringLiteral(
    "xsygj.ID, xsygj.xsymc, xsygj.xsyid, xsygj.DH, xsygj.ygtcl, xsygj.ctime, xsygj.djje, "
    "xsygj.djallje");

} // namespace

void OpenOldestCommission(TDataset &rows)
{
    rows.close();
    rows.open(QStringLiteral("SELECT * FROM xsygj ORDER BY ctime, ID LIMIT 10"));
}

CommissionSummary OpenCommission(TDataset &rows, TDataset &perEmployee,
                                 const CommissionFilter &filter)
{
    QString from = QStringLiteral("xsygj");
    QStringList terms;
    QVariantList values;
    // The inner join keeps only rows whose DH matches a bill's fdid, and a bill with a null isqk
    // counts as paid.
    if (filter.withoutUnpaid) {
        from += QStringLiteral(" JOIN xfxx ON xfxx.fdid = xsygj.DH");
        terms << QStringLiteral("(COALESCE(xfxx.isqk, 0) = 0)");
    }
    const QString employee = filter.employeeId.trimmed();
    if (!employee.isEmpty()) {
        terms << QStringLiteral("(xsygj.xsyid = ?)");
        // Values follow the order of the placeholders: the employee id, when given, comes before
        // the two dates.
        values << employee;
    }
    // The range is half-open: from the first day's stored date up to, but not including,
    // StoredDayEnd of the last day.
    terms << QStringLiteral("(xsygj.ctime >= ? AND xsygj.ctime < ?)");
    values << datetime::StoredDate(filter.from) << datetime::StoredDayEnd(filter.to);
    const QString selected = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                 .arg(RowColumns, from, terms.join(QStringLiteral(" AND ")));

    rows.close();
    perEmployee.close();
    rows.open(selected + QStringLiteral(" ORDER BY xsygj.ctime DESC, xsygj.ID DESC"), values);
    // Per employee: the texts shown, the share as a number for the order and the total, and
    // the rows, so that the year's rows are not counted in a pass of their own.
    perEmployee.open(
        QStringLiteral("SELECT xsyid, xsymc, currencytext(share) AS ss, "
                       "currencytext(amount) AS ss1, share, rowsCounted FROM (SELECT xsyid, "
                       "xsymc, SUM(djje) AS share, SUM(djallje) AS amount, COUNT(*) AS "
                       "rowsCounted FROM (%1) GROUP BY xsyid, xsymc) ORDER BY share DESC, xsymc")
            .arg(selected),
        values);
    CommissionSummary summary;
    for (int row = 0; row < perEmployee.recordCount(); ++row) {
        const QSqlRecord employee = perEmployee.record(row);
        summary.shares += Money::fromUnits(employee.value(QStringLiteral("share")).toLongLong());
        summary.rows += employee.value(QStringLiteral("rowsCounted")).toInt();
    }
    // The count comes from the groups' COUNT(*), which covers the same rows as the rows query.
    rows.setCountedRecords(summary.rows);
    return summary;
}

QString CommissionSummaryText(const CommissionSummary &summary)
{
    return QStringLiteral("员工数：") + QString::number(summary.rows)
           + QStringLiteral("。   合计单据金额：") + summary.shares.toText()
           + QStringLiteral("    注意：此处是根据员工来显示单据金额。");
}
