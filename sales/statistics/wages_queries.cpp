#include "sales/statistics/wages_queries.h"

#include "core/datetime_text.h"
#include "data/dataset.h"
#include "data/sql_statement.h"

#include <QSqlQuery>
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
    if (filter.withoutUnpaid) {
        from += QStringLiteral(" JOIN xfxx ON xfxx.fdid = xsygj.DH");
        terms << QStringLiteral("(COALESCE(xfxx.isqk, 0) = 0)");
    }
    const QString employee = filter.employeeId.trimmed();
    if (!employee.isEmpty()) {
        terms << QStringLiteral("(xsygj.xsyid = ?)");
        values << employee;
    }
    terms << QStringLiteral("(xsygj.ctime >= ? AND xsygj.ctime < ?)");
    values << datetime::StoredDate(filter.from) << datetime::StoredDayEnd(filter.to);
    const QString statement =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY xsygj.ctime DESC, xsygj.ID DESC")
            .arg(RowColumns, from, terms.join(QStringLiteral(" AND ")));

    rows.close();
    perEmployee.close();
    rows.open(statement, values);
    CommissionSummary summary;
    summary.rows = rows.recordCount();
    {
        QSqlQuery sum = RunStatement(rows.connection()->database(),
                                     QStringLiteral("SELECT SUM(djje) FROM (%1)").arg(statement),
                                     values);
        if (sum.next())
            summary.shares = Money::fromUnits(sum.value(0).toLongLong());
    }
    perEmployee.open(
        QStringLiteral("SELECT xsyid, xsymc, currencytext(SUM(djje)) AS ss, "
                       "currencytext(SUM(djallje)) AS ss1 FROM (%1) GROUP BY xsyid, xsymc "
                       "ORDER BY SUM(djje) DESC, xsymc")
            .arg(statement),
        values);
    return summary;
}

QString CommissionSummaryText(const CommissionSummary &summary)
{
    return QStringLiteral("员工数：") + QString::number(summary.rows)
           + QStringLiteral("。   合计单据金额：") + summary.shares.toText()
           + QStringLiteral("    注意：此处是根据员工来显示单据金额。");
}
