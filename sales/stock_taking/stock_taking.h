#pragma once

#include <QString>

#include <optional>
#include <vector>

class QKeyEvent;
class TdmSMS;

// A typed stock difference as a whole number, an optional minus sign before the digits;
// nothing for any other text (decimals, a lone sign, signs inside the digits).
std::optional<qint64> ParseStockDifference(const QString &text);

// The grid's key filter: digits, "-", ".", backspace and Enter pass, every other character
// is dropped; keys without a character (arrows, Tab, Escape) pass.
bool StockDifferenceKeyAccepted(const QKeyEvent &key);

// Every goods' difference back to the empty text. Throws DatabaseError.
void ClearStockDifferences(TdmSMS &module);

// Keeps the difference typed for one goods. Throws DatabaseError.
void StoreStockDifference(TdmSMS &module, qint64 goodsId, const QString &text);

struct StockTakingOutcome {
    bool committed = false;
    // Why nothing was applied, for the operator.
    QString reason;
    // The first goods whose difference was refused; 0 when none was.
    qint64 refusedGoodsId = 0;
};

// Checks every difference of the listed goods first (whole numbers; no count below 0), then
// in one transaction on connClient per goods with a difference: its stock count changed and
// its "商品库存盘点" movement; finally every difference cleared. A refusal or a failure
// applies nothing.
StockTakingOutcome SaveStockTaking(TdmSMS &module, const std::vector<int> &goodsIds,
                                   const QString &operatorName);
