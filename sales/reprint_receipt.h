#pragma once

#include "sales/checkout_sale.h"
#include "sales/receipt.h"
#include "sales/receipt_layout.h"

#include <QDateTime>
#include <QString>

#include <vector>

// A stored bill (xfxx) as its reprint tells it; amounts as their shortest texts.
struct ReprintBill {
    QString fdid;
    QString czy;
    QString xffs;
    QString jetype;
    QString xfje;
    QString xjje;
    QString fkfs;
    QString sdjf;
    QDateTime xfrq;
};

struct ReprintContent {
    // The simple style leaves out operator, bill number, member, balance and payment kind of
    // a goods bill; a count-card bill prints them in both styles.
    bool simple = true;
    QString operatorName;
    ReprintBill bill;
    // The bill's goods lines; a count-card bill prints none.
    std::vector<SaleLine> lines;
    // The member's card value and uses as texts; empty when the member is gone.
    QString knje;
    QString hyje;
};

bool IsCountCardBill(const ReprintBill &bill);

// The paper length of a reprint of that many goods lines, in tenths of a millimetre.
int ReprintPaperLength(bool simple, int lineCount);

// The reprint in the receipt frame, dated with the bill's date, one copy.
Receipt ComposeReprintReceipt(const ReceiptLayout &layout, const ReprintContent &content);
