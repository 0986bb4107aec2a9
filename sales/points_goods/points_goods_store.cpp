/*
 * Checks and writes points-goods entries in dhsp. Add and delete run inside InTransaction. For
 * from-stock entries they pair the stock count change with a stock movement record, while modify
 * writes the row alone. The stock checks and goods lookups throw PointsGoodsError before any write
 * in their branch.
 */
#include "sales/points_goods/points_goods_store.h"

#include "data/TdmSMS.h"
#include "data/pinyin.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace {

// Trims the text, then needs all of it to parse as a 64-bit integer: " 12 " gives 12, while "1.5"
// or "" give nothing.
std::optional<qint64> WholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Only kind, goods, name, quantity and operator are set on the movement here.
void AppendMovement(TdmSMS &module, StockMovementKind kind, qint64 goodsId, const QString &name,
                    qint64 quantity, const QString &operatorName)
{
    StockMovement movement;
    movement.kind = kind;
    movement.goodsId = goodsId;
    movement.goodsName = name;
    movement.quantity = quantity;
    movement.operatorName = operatorName;
    AppendStockMovement(module, movement);
}

} // namespace

std::optional<QString> PointsGoodsNumbersError(const QString &quantity, const QString &points)
{
    // The quantity is checked first, so "0" with "-1" returns only the quantity message. "3" with
    // "0" passes, because zero points is allowed.
    const std::optional<qint64> count = WholeNumber(quantity);
    if (!count || *count <= 0)
        return QStringLiteral("数量必须是大于0的整数！");
    const std::optional<qint64> price = WholeNumber(points);
    if (!price || *price < 0)
        return QStringLiteral("兑换积分必须是不小于0的整数！");
    return std::nullopt;
}

bool PointsGoodsNumberTaken(TdmSMS &module, const QString &number)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT COUNT(*) FROM dhsp WHERE SPID = ? "
                                                  "COLLATE NOCASE"),
                                   {number});
    // No row, or a count of 0, means the number is free. For example "ab1" matches an existing
    // "AB1".
    return query.next() && query.value(0).toLongLong() > 0;
}

void AddPointsGoods(TdmSMS &module, const PointsGoodsEntry &entry, const QString &operatorName)
{
    const QSqlDatabase database = module.connClient.database();
    InTransaction(module.connClient, [&] {
        // Stock must cover the quantity, and a null sl counts as 0. With sl 5 and quantity 7 the
        // add is refused; with sl 5 and quantity 5 the stock goes to 0.
        if (entry.goodsId) {
            QSqlQuery goods = RunStatement(database,
                                           QStringLiteral("SELECT COALESCE(sl, 0) FROM spxx "
                                                          "WHERE ID = ?"),
                                           {*entry.goodsId});
            if (!goods.next())
                throw PointsGoodsError(QStringLiteral("找不到该商品，可能已被删除。"));
            if (goods.value(0).toLongLong() < entry.quantity)
                throw PointsGoodsError(QStringLiteral("库存不足！"));
            // The stock is lowered by the quantity and logged as PointsGoodsOut, before the entry
            // row is inserted.
            ChangeStockCount(module, QString::number(*entry.goodsId), -entry.quantity);
            AppendMovement(module, StockMovementKind::PointsGoodsOut, *entry.goodsId,
                           entry.name, entry.quantity, operatorName);
        }
        // iskc records whether the entry came from stock, which the list later uses to offer
        // returning the stock on delete. jm holds the initials of the trimmed name.
        InsertRow(database, QStringLiteral("dhsp"),
                  {{QStringLiteral("iskc"), entry.goodsId.has_value()},
                   {QStringLiteral("SPID"), entry.number},
                   {QStringLiteral("SPMC"), entry.name.trimmed()},
                   {QStringLiteral("jm"), PinyinInitials(entry.name.trimmed())},
                   {QStringLiteral("sl"), entry.quantity},
                   {QStringLiteral("dhjf"), entry.points}});
    });
}

void ModifyPointsGoods(TdmSMS &module, qint64 entryId, const QString &name, qint64 quantity,
                       qint64 points)
{
    // This runs without a transaction and changes no stock.
    UpdateRow(module.connClient.database(), QStringLiteral("dhsp"), entryId,
              {{QStringLiteral("SPMC"), name.trimmed()},
               {QStringLiteral("jm"), PinyinInitials(name.trimmed())},
               {QStringLiteral("sl"), quantity},
               {QStringLiteral("dhjf"), points}});
}

void DeletePointsGoods(TdmSMS &module, qint64 entryId, bool returnStock,
                       const QString &operatorName)
{
    const QSqlDatabase database = module.connClient.database();
    InTransaction(module.connClient, [&] {
        // The goods is found again by matching the entry's number against spxx.sbh, ignoring case
        // and taking the lowest ID.
        if (returnStock) {
            QSqlQuery entry = RunStatement(
                database, QStringLiteral("SELECT SPID, SPMC, COALESCE(sl, 0) FROM dhsp WHERE ID = ?"),
                {entryId});
            // If the entry is already gone, the lambda returns early, so nothing is moved or
            // deleted.
            if (!entry.next())
                return;
            QSqlQuery goods = RunStatement(
                database,
                QStringLiteral("SELECT ID FROM spxx WHERE sbh = ? COLLATE NOCASE ORDER BY ID LIMIT 1"),
                {entry.value(0)});
            // This throw comes before the stock change and the DELETE, so the entry stays.
            if (!goods.next())
                throw PointsGoodsError(QStringLiteral("找不到编号为“%1”的商品，无法存入库存。")
                                           .arg(entry.value(0).toString()));
            const qint64 goodsId = goods.value(0).toLongLong();
            const qint64 quantity = entry.value(2).toLongLong();
            // A positive change puts the entry's quantity back into stock, logged as
            // PointsGoodsBack with the entry's trimmed name.
            ChangeStockCount(module, QString::number(goodsId), quantity);
            AppendMovement(module, StockMovementKind::PointsGoodsBack, goodsId,
                           entry.value(1).toString().trimmed(), quantity, operatorName);
        }
        RunStatement(database, QStringLiteral("DELETE FROM dhsp WHERE ID = ?"), {entryId});
    });
}
