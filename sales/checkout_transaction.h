#pragma once

#include "sales/checkout_sale.h"
#include "sales/receipt.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TdmSMS;

// Why a checkout did not commit.
enum class CheckoutFailure {
    None,
    // Refused before the transaction began; nothing was written.
    Refused,
    // A stock decrease failed; everything was rolled back.
    Stock,
    // Anything else failed; everything was rolled back.
    Failed,
};

// A member moving up a card level with the sale.
struct LevelUpgrade {
    QString memberName;
    QString oldLevel;
    QString newLevel;
};

// A triggered SMS to hand over once the sale has committed.
struct PendingTriggeredSms {
    QString phone;
    QString text;
};

// The member's figures after the sale, as the desk shows them.
struct SaleMemberFigures {
    QString balanceText;
    QString pointsText;
    QString totalText;
    QString level;
};

// What the checkout did: on success the receipt, SMS and upgrade for the steps after the
// commit; the step messages either way.
struct CheckoutOutcome {
    CheckoutFailure failure = CheckoutFailure::None;
    // The message to show the user on failure, and its caption.
    QString message;
    QString caption;
    // What went wrong, for the log.
    QString detail;
    // Composed when the receipt is to be printed.
    std::optional<Receipt> receipt;
    // The receipt box is to be cleared: no receipt printer is set.
    bool clearReceiptBox = false;
    std::optional<PendingTriggeredSms> sms;
    std::optional<LevelUpgrade> upgrade;
    SaleMemberFigures figures;
    qint64 pointsEarned = 0;
    // The step messages reached, in order.
    QStringList steps;

    bool committed() const { return failure == CheckoutFailure::None; }
};

// Why a sale is refused before anything is asked or written.
struct CheckoutRefusal {
    QString message;
    QString caption;
};

// The refusal of the sale's lines: none, no goods or a line without name or goods id, a
// quantity that is no whole number above 0.
std::optional<CheckoutRefusal> RefuseSaleLines(const std::vector<SaleLine> &lines);

// Called at each step message as the commit reaches it (inside the transaction).
using CheckoutStepObserver = std::function<void(const QString &step)>;

// The texts the user sees when a checkout fails.
inline const QString CheckoutStockFailedText = QStringLiteral("较少库存失败，请重试！");
inline const QString CheckoutFailedText =
    QStringLiteral("本次消费失败，请重试！如果问题仍然存在，请重新启动软件！");
inline const QString CheckoutQuantityText = QStringLiteral("数量必须是大于0的整数！");
inline const QString CheckoutSucceededText = QStringLiteral("本次消费收款成功！");

// Writes the whole sale in one transaction on connClient: bill, lines, stock movements and
// decreases, the member's figures and level, card ledger, points, cash-back, commission, the
// credited employees emptied. Composes the receipt and the consumption SMS without printing
// or handing over anything. Any failure rolls everything back; nothing shows a message.
CheckoutOutcome RunCheckout(TdmSMS &module, const CheckoutSale &sale,
                            const CheckoutStepObserver &observer = {});
