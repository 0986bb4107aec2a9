#pragma once

#include "data/money.h"

#include <QDate>
#include <QString>

class TDataset;

// The commission rows (xsygj) of a period: of one employee when an id is given, without the
// rows of bills on account when asked.
struct CommissionFilter {
    QDate from;
    QDate to;
    QString employeeId;
    bool withoutUnpaid = false;
};

struct CommissionSummary {
    int rows = 0;
    // The employees' shares (djje) summed.
    Money shares;
};

// The ten oldest commission rows.
void OpenOldestCommission(TDataset &rows);
// The rows newest first, and per employee their shares and bill amounts as money texts
// (columns xsyid, xsymc, ss, ss1), the largest share first. Errors throw DatabaseError.
CommissionSummary OpenCommission(TDataset &rows, TDataset &perEmployee,
                                 const CommissionFilter &filter);
// "员工数：…。   合计单据金额：…    注意：此处是根据员工来显示单据金额。"
QString CommissionSummaryText(const CommissionSummary &summary);
