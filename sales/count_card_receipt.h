#pragma once

#include "sales/receipt.h"

#include <QDateTime>
#include <QString>

// What the count-card receipt and SMS tell.
struct CountCardFacts {
    QString operatorName;
    QString billNumber;
    QString cardNumber;
    QString memberName;
    QString mobile;
    QString uses;
    QString remainingAfter;
    // The uses consumed before, as the window showed them.
    QString consumed;
    QDateTime time;
};

// The receipt "     次数消费模式 " in the shared frame, with the count-card copies.
Receipt ComposeCountCardReceipt(const QString &appPath, int copies, const CountCardFacts &facts);

// The consumption SMS template with its placeholders replaced for a count-card use.
QString CountCardSmsText(const QString &messageTemplate, const CountCardFacts &facts);
