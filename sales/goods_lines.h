#pragma once

#include "data/money.h"

#include <QSqlRecord>
#include <QString>

#include <optional>

class TdmSMS;

// The lines of the open sale (tempxf) and of the batch purchase (temppljh), and the one road
// by which a goods becomes a line of either.

// Put in front of a gift line's goods name.
inline const QString GiftMarker = QStringLiteral("(赠)");

// True when the marker stands within the first six GBK bytes of the name.
bool IsGiftLine(const QString &spmc);

// The stock refusal of every road into the sale list.
inline const QString OutOfStockRefusal = QStringLiteral("商品库存不足，不能增加，请先进货！");
// A quantity that is not a whole number above 0.
inline const QString WholeQuantityRefusal = QStringLiteral("数量必须是大于0的整数！");

// A whole number above 0, or nothing.
std::optional<qint64> WholeQuantity(const QString &text);

// What one addition brings to a line.
struct GoodsLineEntry {
    Money price;
    // Set on the line (new or merged); nothing: a new line gets newLineDiscount and a merged
    // line keeps its own.
    std::optional<QString> discount;
    QString newLineDiscount = QStringLiteral("1");
    qint64 quantity = 1;
    // Added to the line's amount.
    Money amount;
    // The line's remark; nothing leaves it.
    std::optional<QString> remark;
};

enum class GoodsLineOutcome { Added, OutOfStock };

// Adds the entry for the goods (its spxx row). In the sale list the goods' one ordinary line
// takes it (a lone gift line or several lines get a new line) and the stock must cover the
// merged quantity; in the purchase list the goods' one line takes it, without stock checks.
// Nothing is written when refused. Throws DatabaseError when the line cannot be written.
GoodsLineOutcome AddGoodsLine(TdmSMS &module, const QSqlRecord &goods,
                              const GoodsLineEntry &entry, bool purchaseMode);

// One of the goods as a scan or a single search hit adds it: price × the desk member's rate,
// the goods' own discount text when that option is on and the goods has one other than "1";
// in the purchase list one at the purchase price.
GoodsLineEntry ScannedGoodsEntry(const QSqlRecord &goods, bool purchaseMode);

inline GoodsLineOutcome AddScannedGoods(TdmSMS &module, const QSqlRecord &goods,
                                        bool purchaseMode)
{
    return AddGoodsLine(module, goods, ScannedGoodsEntry(goods, purchaseMode), purchaseMode);
}

// The goods' own discount when the option is on and it is neither empty nor "1".
std::optional<QString> GoodsOwnDiscount(const QSqlRecord &goods);

// The goods' stock (spxx.sl); empty reads as 0.
qint64 GoodsStock(const QSqlRecord &goods);
