#pragma once

#include "data/money.h"
#include "sales/checkout_transaction.h"
#include "sales/receipt.h"

#include <QString>

#include <optional>

class TdmSMS;

// What a count-card use takes from the desk member's card.
struct CountCardUseRequest {
    qint64 memberId = 0;
    QString cardNumber;
    QString memberName;
    // The stored mobile number the SMS goes to.
    QString mobile;
    Money uses;
    // The uses consumed so far, as the window showed them when it opened.
    QString consumedText;
    QString remark;
    // The window's box "打印消费小票".
    bool printReceipt = false;
};

enum class CountCardUseFailure {
    None,
    // The member row or the card-ledger row failed.
    Deduction,
    // A later step failed.
    Later,
};

struct CountCardUseOutcome {
    CountCardUseFailure failure = CountCardUseFailure::None;
    // What failed, for the log.
    QString detail;
    std::optional<Receipt> receipt;
    // No receipt printer is set: the window's box is to be cleared.
    bool clearReceiptBox = false;
    std::optional<PendingTriggeredSms> sms;

    bool committed() const { return failure == CountCardUseFailure::None; }
};

inline const QString CountCardUsesInvalidText = QStringLiteral("消费次数必须是大于0的整数！");
inline const QString CountCardUsesShortText = QStringLiteral("会员剩余次数不足，不能消费！");
inline const QString CountCardDeductionFailedText = QStringLiteral("扣费失败，请重试！");
inline const QString CountCardUseFailedText = QStringLiteral("计次消费，请重试！");
inline const QString CountCardUseSucceededText = QStringLiteral("计次消费成功！");

// The typed uses: a whole number above 0, nothing else.
std::optional<Money> CountCardUses(const QString &text);

// In one transaction on connClient: the member's uses moved in SQL, the card-ledger row with
// the uses before from the member row, the log line, the bill; the receipt and SMS composed.
// Nothing is printed, handed over or shown; any failure rolls everything back.
CountCardUseOutcome RunCountCardUse(TdmSMS &module, const CountCardUseRequest &request);
