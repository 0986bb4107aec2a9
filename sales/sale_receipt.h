#pragma once

#include "core/Tzprint.h"
#include "sales/checkout_sale.h"
#include "sales/receipt.h"
#include "sales/receipt_layout.h"

#include <QDateTime>
#include <QString>

#include <vector>

// What the sale receipt prints besides the summary of the sale.
struct SaleReceiptContent {
    // The simple style leaves out the operator, bill, card number, balance and payment kind.
    bool simple = true;
    int copies = 1;
    QString operatorName;
    QString billNumber;
    // The member's card number; blank prints "无卡客户".
    QString cardNumber;
    QString memberName;
    std::vector<SaleLine> lines;
    Tzprint summary;
    // The card balance after the sale.
    QString balanceText;
    // Points rows; printed unless the points system is off.
    bool showPoints = true;
    qint64 pointsEarned = 0;
    qint64 newPoints = 0;
    // The bill date with the time of the commit.
    QDateTime date;
};

// An amount text without a decimal point gets the suffix: "12" reads "12.00".
QString WithCents(const QString &text, const QString &suffix = QStringLiteral(".00"));

// What the sale receipt and its reprint share: the head (operator, bill number and the
// member line in the full style only; the column header always), one goods line, and the
// payment rows of the four payment kinds (any other kind prints none).
void PrintSaleHead(Receipt &receipt, bool simple, const QString &operatorName,
                   const QString &billNumber, const QString &memberLine);
void PrintSaleLine(Receipt &receipt, const SaleLine &line);
void PrintPaymentRows(Receipt &receipt, const QString &kind, const QString &card,
                      const QString &cash, const QString &change);

// The paper length of a sale receipt of that many lines, in tenths of a millimetre.
int SaleReceiptPaperLength(bool simple, int lineCount);

// The whole sale receipt in the receipt frame.
Receipt ComposeSaleReceipt(const ReceiptLayout &layout, const SaleReceiptContent &content);
