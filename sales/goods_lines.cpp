/*
 * Adds a goods to the open sale list (tempxf) or the batch purchase list (temppljh), merging into
 * an existing line when the goods has exactly one usable line there. linesOfGoods reads the goods'
 * lines in ID order. AddGoodsLine picks the line to merge, checks stock in sale mode against the
 * merged whole quantity, and then updates or inserts the row. ScannedGoodsEntry builds the default
 * entry for one scanned unit from the goods' spxx record.
 */
#include "sales/goods_lines.h"

#include "core/gbk_text.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

#include <vector>

namespace {

// One existing list line of the goods, as linesOfGoods reads it.
struct ListLine {
    qint64 id = 0;
    QString spmc;
    Money quantity;
    Money amount;
};

std::vector<ListLine> linesOfGoods(TdmSMS &module, const QString &table, const QString &goodsId)
{
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID, spmc, sl, hjje FROM %1 WHERE spid = ? ORDER BY ID").arg(table),
        {goodsId});
    std::vector<ListLine> lines;
    while (query.next())
        lines.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                         StoredMoney(query.value(2)), StoredMoney(query.value(3))});
    return lines;
}

} // namespace

bool IsGiftLine(const QString &spmc)
{
    // Only the first six GB18030 bytes of the name are searched, so a marker placed later in the
    // name is not seen.
    const QByteArray head = EncodeGb18030(spmc).left(6);
    return head.contains(EncodeGb18030(GiftMarker));
}

std::optional<qint64> WholeQuantity(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Zero, negatives and any text toLongLong rejects give nothing; surrounding spaces are trimmed
    // first.
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

qint64 GoodsStock(const QSqlRecord &goods)
{
    // A NULL or non-numeric sl reads as 0.
    return goods.value(QStringLiteral("sl")).toLongLong();
}

std::optional<QString> GoodsOwnDiscount(const QSqlRecord &goods)
{
    const QString own = goods.value(QStringLiteral("spzk")).toString().trimmed();
    // Nothing when the option is off, or the trimmed text is empty or exactly "1".
    if (!MainWindowState.SystemOptions.UseGoodsDiscount || own.isEmpty() || own == u'1')
        return std::nullopt;
    return own;
}

GoodsLineEntry ScannedGoodsEntry(const QSqlRecord &goods, bool purchaseMode)
{
    GoodsLineEntry entry;
    // A purchase entry takes jhdj with no discount, so newLineDiscount stays "1" and the amount is
    // one unit's price.
    if (purchaseMode) {
        entry.price = StoredMoney(goods.value(QStringLiteral("jhdj")));
        entry.amount = entry.price;
        return entry;
    }
    const Money rate = DeskMember().MemberDiscountRate;
    entry.price = StoredMoney(goods.value(QStringLiteral("dj")));
    entry.discount = GoodsOwnDiscount(goods);
    entry.newLineDiscount = rate.toText();
    // For example, dj 10.00 at rate 0.90 gives an amount of 9.00, and the rate's text becomes the
    // discount of a new line.
    entry.amount = entry.price.multipliedBy(rate);
    return entry;
}

GoodsLineOutcome AddGoodsLine(TdmSMS &module, const QSqlRecord &goods,
                              const GoodsLineEntry &entry, bool purchaseMode)
{
    const QString table = purchaseMode ? QStringLiteral("temppljh") : QStringLiteral("tempxf");
    const QString goodsId = goods.value(QStringLiteral("ID")).toString();
    const std::vector<ListLine> lines = linesOfGoods(module, table, goodsId);
    std::optional<ListLine> merged;
    // Only a lone line merges, and in the sale list never a gift line, so a goods with a gift line
    // or with two lines gets a new line.
    if (lines.size() == 1 && (purchaseMode || !IsGiftLine(lines.front().spmc)))
        merged = lines.front();
    if (!purchaseMode) {
        // The merged line's stored quantity is taken in whole units. For example, a line of 2 plus
        // an entry of 3 needs stock of at least 5, and stock below 1 is always refused.
        const qint64 base = merged ? merged->quantity.units() / Money::UnitsPerWhole : 0;
        const qint64 stock = GoodsStock(goods);
        if (stock < 1 || stock < base + entry.quantity)
            return GoodsLineOutcome::OutOfStock;
    }
    const Money quantity =
        (merged ? merged->quantity : Money()) + Money::fromWhole(entry.quantity);
    // Quantity and amount accumulate onto the merged line's values, while the entry's price
    // replaces dj.
    const Money amount = (merged ? merged->amount : Money()) + entry.amount;

    std::vector<std::pair<QString, QVariant>> values{
        {QStringLiteral("spid"), goodsId},
        {QStringLiteral("spmc"), goods.value(QStringLiteral("spmc")).toString()},
        {QStringLiteral("dj"), MoneyValue(entry.price)},
        {QStringLiteral("sl"), MoneyValue(quantity)},
        {QStringLiteral("hjje"), MoneyValue(amount)},
    };
    // Only sale lines carry the desk member's hyid in hykh.
    if (!purchaseMode)
        values.emplace_back(QStringLiteral("hykh"), DeskMember().labels.hyid);
    // An explicit discount always wins. Otherwise only a new line gets newLineDiscount, and a
    // merged line keeps its dzl because the update leaves that column out.
    if (entry.discount)
        values.emplace_back(QStringLiteral("dzl"), *entry.discount);
    else if (!merged)
        values.emplace_back(QStringLiteral("dzl"), entry.newLineDiscount);
    if (entry.remark)
        values.emplace_back(QStringLiteral("bz"), *entry.remark);

    const QSqlDatabase database = module.connClient.database();
    if (merged) {
        UpdateRow(database, table, merged->id, values);
        return GoodsLineOutcome::Added;
    }
    InsertRow(database, table, values);
    return GoodsLineOutcome::Added;
}
