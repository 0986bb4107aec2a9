#pragma once

#include "data/money.h"

#include <QString>

#include <optional>

// The scheme kinds of kyhzl that the recharge window tells apart.
inline const QString DepositBonusKind = QStringLiteral("存款优惠");
inline const QString CashBackKind = QStringLiteral("消费金额转现金");
inline const QString CountCardKind = QStringLiteral("计次卡");
// The scheme name that puts on the card exactly what is paid.
inline const QString NoBonusScheme = QStringLiteral("不优惠");

// Credited per paid, kept as the scheme's two figures so that nothing is rounded on the way.
struct RechargeRate {
    qint64 numerator = 1;
    qint64 denominator = 1;

    Money credit(Money paid) const;
};

// The columns of a kyhzl row that the window reads.
struct RechargeSchemeRow {
    QString yhzl;
    QString yhsm;
    qint64 ljxf = 0;
    qint64 zhje = 0;
};

// What loading a member's scheme puts into the window.
struct RechargeSchemeFields {
    // The hidden scheme kind: the scheme's yhzl, or the member's card kind without a scheme.
    QString kind;
    QString schemeText;
    // Nothing without a scheme: the paid amount stays as typed.
    std::optional<QString> paid;
    std::optional<QString> credited;
    RechargeRate rate;

    bool countCard() const { return kind == CountCardKind; }
};

// The fields for a member of that card kind (klx) and scheme name (xflx), with the scheme's
// row when it has one. Without a row the rate is 1 under the card kind.
RechargeSchemeFields LoadRechargeScheme(const QString &cardKind, const QString &schemeName,
                                        const std::optional<RechargeSchemeRow> &row);

// The credited amount for a paid amount typed as whole digits, in its shortest text; empty
// when the paid text is no amount.
QString CreditedText(const QString &paidText, const RechargeRate &rate);
