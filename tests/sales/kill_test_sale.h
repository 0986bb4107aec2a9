#pragma once

#include "sales/checkout_sale.h"

// The sale the kill test's child books again and again: two lines (2 × 3 and 1 × 4), paid
// 10 from the card, one employee credited. With the scheme "消费100转5元" each sale also
// puts 0.5 back onto the card.
inline CheckoutSale KillTestSale(int number, qint64 member, qint64 cola, qint64 bread)
{
    CheckoutSale sale;
    sale.member = {QString::number(member), QStringLiteral("9001"), QStringLiteral("李四"),
                   QStringLiteral("13800000000")};
    sale.lines = {
        {QString::number(cola), QStringLiteral("可乐"), Money::fromWhole(3), Money::fromWhole(2),
         Money::fromWhole(6), QStringLiteral("1"), Money(), QString()},
        {QString::number(bread), QStringLiteral("面包"), Money::fromWhole(4), Money::fromWhole(1),
         Money::fromWhole(4), QStringLiteral("1"), Money(), QString()},
    };
    sale.employees = {{QStringLiteral("1"), QStringLiteral("员工1"), QStringLiteral("0.1"),
                       QString()}};
    sale.payment = {PaymentKind::StoredValue, QStringLiteral("10"), QStringLiteral("10"),
                    QStringLiteral("0"), QStringLiteral("0")};
    sale.billNumber = QStringLiteral("XF%1").arg(number);
    sale.billDate = QDate(2026, 12, 12);
    sale.operatorName = QStringLiteral("店长");
    return sale;
}
