#pragma once

#include "data/money.h"

#include <QDate>
#include <QString>

#include <functional>

class TDataModule1;
class TdmSMS;

// The purchase document as the batch purchase window has it; its lines are those of
// temppljh.
struct BatchPurchaseRequest {
    QDate date;
    // The total of the lines' quantities.
    qint64 totalQuantity = 0;
    // "JH" and the timestamp.
    QString documentNumber;
    QString operatorName;
    QString remark;
    QString supplier;
    QString receiver;
    // The amount payable as the operator left it.
    Money payable;
};

struct BatchPurchaseOutcome {
    bool committed = false;
    // Why it failed, for the operator; empty for the generic failure message.
    QString reason;
};

// Reports each step (1: header appended, then 2 for every line booked); a test may die there.
using BatchPurchaseStepObserver = std::function<void(int step)>;

// One transaction on connClient: the header (DataModule1.adosppljh1), then for every line of
// temppljh read by its own query: the goods' stock raised, the document line
// (DataModule1.adosppljhxx) and the "商品进货" movement. A line whose goods is gone fails the
// whole purchase with a reason naming it. Anything failing rolls everything back.
BatchPurchaseOutcome RunBatchPurchase(TdmSMS &module, TDataModule1 &records,
                                      const BatchPurchaseRequest &request,
                                      const BatchPurchaseStepObserver &observer = {});
