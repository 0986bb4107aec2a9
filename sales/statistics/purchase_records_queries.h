#pragma once

#include "data/money.h"

#include <QDate>
#include <QString>

#include <optional>

class TDataset;

// The kinds of purchase documents the page lists; None and All list every kind.
enum class PurchaseKind { None, Purchase, Return, All, CustomerReturn, SupplierReturn };

struct PurchaseRecordsFilter {
    QDate from;
    QDate to;
    PurchaseKind kind = PurchaseKind::None;
};

struct PurchaseTotals {
    int documents = 0;
    // Nothing when no document was listed.
    std::optional<qint64> quantity;
    std::optional<Money> amount;
};

// The documents (spjh) of the kind dated from `from` to the end of `to`, newest first, and
// their totals. Errors throw DatabaseError.
PurchaseTotals OpenPurchaseDocuments(TDataset &documents, const PurchaseRecordsFilter &filter);
// "单据数：… 合计进货数量：… 合计进货金额：…".
QString PurchaseTotalsText(const PurchaseTotals &totals);

// The lines (spjhxx) of the document; the dataset is left closed when it has none. True when
// lines were opened.
bool OpenPurchaseLines(TDataset &lines, const QString &documentNumber);
