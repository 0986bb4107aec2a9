#pragma once

#include "sales/receipt.h"

#include <QDateTime>
#include <QString>

// What the recharge receipt and SMS tell.
struct RechargeFacts {
    QString operatorName;
    QString billNumber;
    QString cardNumber;
    QString memberName;
    QString mobile;
    // Texts as the window and the member row give them.
    QString balanceBefore;
    QString balanceAfter;
    QString paid;
    QString credited;
    // Uses on a count card, money otherwise.
    bool countCard = false;
    QDateTime time;
};

// The receipt "     会员充值凭证 " in the shared frame, with the recharge copies.
Receipt ComposeRechargeReceipt(const QString &appPath, int copies, const RechargeFacts &facts);

// The recharge SMS template with its placeholders replaced.
QString RechargeSmsText(const QString &messageTemplate, const RechargeFacts &facts);
