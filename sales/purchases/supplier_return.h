#pragma once

#include "data/money.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class TDataset;
class TdmSMS;

// One goods sent back to its supplier, as the return window has it.
struct SupplierReturnRequest {
    qint64 goodsId = 0;
    QString goodsName;
    // A whole number above 0.
    qint64 quantity = 0;
    // The goods' purchase price; nothing when it has none (the amount is then 0).
    std::optional<Money> purchasePrice;
    QString supplier;
    QString returner;
    QString remark;
    QString operatorName;
    QDateTime time;
    // "THGYS" and the timestamp.
    QString documentNumber;
};

enum class SupplierReturnResult { Committed, LineFailed, Failed };

// Reports each step of the transaction (1: log line written ... 5: movement written, just
// before the commit); a test may die there.
using SupplierReturnStepObserver = std::function<void(int step)>;

// The return in one transaction on connClient: the log line, the header, the stock lowered,
// the document line (through `lines`, TDataModule1.adosppljhxx) and the movement. Any failure
// rolls everything back; LineFailed when it was the line that failed.
SupplierReturnResult RunSupplierReturn(TdmSMS &module, TDataset &lines,
                                       const SupplierReturnRequest &request,
                                       const SupplierReturnStepObserver &observer = {});
