#pragma once

#include "data/money.h"
#include "sales/checkout_transaction.h"
#include "sales/receipt.h"

#include <QString>

#include <functional>
#include <optional>

class TdmSMS;

// What the recharge window commits.
struct RechargeRequest {
    qint64 memberId = 0;
    QString cardNumber;
    QString memberName;
    // The scheme kind; "计次卡" puts uses on the card.
    QString kind;
    QString paid;
    QString credited;
    // Bonus uses were typed: the credited value before them.
    std::optional<QString> creditedBeforeBonus;
    QString remark;
    // The window's box "打印充值小票".
    bool printReceipt = false;
};

struct RechargeOutcome {
    bool committed = false;
    // What failed, for the log.
    QString detail;
    std::optional<Receipt> receipt;
    // No receipt printer is set: the window's box is to be cleared.
    bool clearReceiptBox = false;
    std::optional<PendingTriggeredSms> sms;
};

inline const QString RechargeSucceededText = QStringLiteral("充值成功。");
inline const QString RechargeFailedText = QStringLiteral("充值失败，请重试！");

// Called as the commit passes each of its steps (inside the transaction).
using RechargeStepObserver = std::function<void(int step)>;

// In one transaction on connClient: the member's balance raised in SQL, the card-ledger row
// with the balance before and after from the member row, the receipt and SMS composed (the
// operation log line with the receipt). Nothing is printed, handed over or shown; any
// failure rolls everything back.
RechargeOutcome RunRecharge(TdmSMS &module, const RechargeRequest &request,
                            const RechargeStepObserver &observer = {});

// The ledger kind: "手动-" + kind, with the bonus uses before and after when typed.
QString RechargeLedgerKind(const RechargeRequest &request);
