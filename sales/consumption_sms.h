#pragma once

#include <QDate>
#include <QString>

// The values the consumption SMS template can name.
struct ConsumptionSmsValues {
    QDate billDate;
    QString amountDueText;
    // The card balance after the payment and the cash-back.
    QString balanceText;
    qint64 pointsEarned = 0;
    QString mobile;
    QString memberName;
};

// Replaces "<%姓名%>", "<%姓%>" and "<%名%>" with the trimmed name, its first character and
// the rest.
void ReplaceNamePlaceholders(QString &text, const QString &memberName);

// The template with its nine placeholders replaced, in order and with case.
QString ConsumptionSmsText(const QString &messageTemplate, const ConsumptionSmsValues &values);
