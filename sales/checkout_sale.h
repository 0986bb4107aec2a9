#pragma once

#include "data/money.h"
#include "sales/payment_rules.h"

#include <QDate>
#include <QString>

#include <vector>

class TdmSMS;

// One line of the open sale, as tempxf holds it.
struct SaleLine {
    QString spid;
    QString spmc;
    Money dj;
    Money sl;
    Money hjje;
    QString dzl;
    Money zhje;
    QString bz;
};

// An employee credited with the sale, as yggztemp holds it.
struct CreditedEmployee {
    QString ygid;
    QString ygmc;
    QString gzl;
    QString djbh;
};

// What the payment window accepted; the texts as it shows them.
struct SalePayment {
    PaymentKind kind = PaymentKind::Cash;
    QString amountDueText;
    // The card or received field (Edit1); "0" when not used.
    QString cardText = QStringLiteral("0");
    // The cash field (Edit2).
    QString cashText = QStringLiteral("0");
    QString changeText = QStringLiteral("0");
};

// The member of the sale as the desk names it. Balance, points, total, level, card kind and
// scheme are read from the member's row inside the transaction.
struct SaleMember {
    QString hyid;
    QString hykh;
    QString khmc;
    // The unmasked mobile number (the consumption SMS goes there).
    QString mobile;
};

// Everything the checkout commit needs, taken from the windows once the payment is accepted.
struct CheckoutSale {
    SaleMember member;
    std::vector<SaleLine> lines;
    std::vector<CreditedEmployee> employees;
    SalePayment payment;
    QString billNumber;
    QDate billDate;
    QString remark;
    bool printReceipt = false;
    QString operatorName;
};

// The open sale's lines (tempxf) and credited employees (yggztemp), in row order. Throws
// DatabaseError.
std::vector<SaleLine> ReadOpenSaleLines(TdmSMS &module);
std::vector<CreditedEmployee> ReadCreditedEmployees(TdmSMS &module);
