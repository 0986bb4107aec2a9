/*
 * Writes the stock history table spkc and changes the stock count in spxx. AppendStockMovement
 * turns a StockMovement into one spkc row, using StockChange for the signed quantity,
 * StockMovementKindText for the kind, and per-kind rules for the remark and time columns.
 * ChangeStockCount adds a change to one goods row on connClient and reports a missing row or a
 * failed statement as StockChangeError.
 */
#include "data/stock_movements.h"

#include "core/datetime_text.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

#include <QSqlQuery>

namespace {

bool takesOutOfStock(StockMovementKind kind)
{
    // Only these four kinds lower the stock; the others add their quantity as given, so a negative
    // stock-taking difference stays negative.
    return kind == StockMovementKind::Sale || kind == StockMovementKind::GoodsDeletion
           || kind == StockMovementKind::SupplierReturn || kind == StockMovementKind::PointsGoodsOut;
}

QString remarkColumn(const StockMovement &movement)
{
    switch (movement.kind) {
    case StockMovementKind::Sale:
        // A sale's remark starts with the goods ID as text: goods 42 with remark "x" stores "42x".
        return QString::number(movement.goodsId) + movement.remark;
    case StockMovementKind::CustomerReturn:
    case StockMovementKind::Purchase:
        return movement.documentNumber + movement.remark;
    case StockMovementKind::SupplierReturn:
        // A supplier return stores its document number alone, without the remark.
        return movement.documentNumber;
    case StockMovementKind::GoodsDeletion:
    case StockMovementKind::StockTaking:
    case StockMovementKind::ExcelImport:
    case StockMovementKind::PointsGoodsOut:
    case StockMovementKind::PointsGoodsBack:
        break;
    }
    // Stored empty, not NULL.
    return QStringLiteral("");
}

QDateTime movementTime(const StockMovement &movement)
{
    switch (movement.kind) {
    case StockMovementKind::Sale:
        return movement.documentTime;
    case StockMovementKind::CustomerReturn:
    case StockMovementKind::Purchase:
        // Returns and purchases keep only the document's date, stored at midnight.
        return QDateTime(movement.documentTime.date(), QTime(0, 0));
    case StockMovementKind::GoodsDeletion:
    case StockMovementKind::StockTaking:
    case StockMovementKind::ExcelImport:
    case StockMovementKind::SupplierReturn:
    case StockMovementKind::PointsGoodsOut:
    case StockMovementKind::PointsGoodsBack:
        break;
    }
    // Kinds without a document time take the current time from vcl::Now.
    return vcl::Now();
}

} // namespace

QString StockMovementKindText(StockMovementKind kind)
{
    switch (kind) {
    case StockMovementKind::Sale:
        return QStringLiteral("商品销售");
    case StockMovementKind::CustomerReturn:
        return QStringLiteral("客户退货");
    case StockMovementKind::GoodsDeletion:
        return QStringLiteral("删除商品");
    case StockMovementKind::Purchase:
        return QStringLiteral("商品进货");
    case StockMovementKind::StockTaking:
        return QStringLiteral("商品库存盘点");
    case StockMovementKind::ExcelImport:
        return QStringLiteral("EXCEL导入库存");
    case StockMovementKind::SupplierReturn:
        return QStringLiteral("商品退货给供应商");
    case StockMovementKind::PointsGoodsOut:
        return QStringLiteral("商品兑换调出");
    case StockMovementKind::PointsGoodsBack:
        return QStringLiteral("商品兑换调回");
    }
    return QString();
}

qint64 StockChange(const StockMovement &movement)
{
    // A sale of 3 stores sl = -3; a purchase of 3 stores 3.
    return takesOutOfStock(movement.kind) ? -movement.quantity : movement.quantity;
}

void AppendStockMovement(TdmSMS &module, const StockMovement &movement)
{
    TDataset &movements = module.adospkcbd;
    // The dataset is closed before the row is written; it is left closed, as the header states.
    movements.close();
    InsertRow(movements.connection()->database(), QStringLiteral("spkc"),
              {
                  {QStringLiteral("spid"), QString::number(movement.goodsId)},
                  {QStringLiteral("spmc"), movement.goodsName},
                  {QStringLiteral("sl"), StockChange(movement)},
                  {QStringLiteral("sptype"), StockMovementKindText(movement.kind)},
                  {QStringLiteral("czy"), movement.operatorName},
                  {QStringLiteral("sptime"), datetime::StoredDateTime(movementTime(movement))},
                  {QStringLiteral("bz"), remarkColumn(movement)},
              });
}

void ChangeStockCount(TdmSMS &module, const QString &goodsId, qint64 change)
{
    bool isNumber = false;
    // Surrounding spaces are dropped before the number is read, so " 12 " is goods 12 and "abc"
    // throws.
    const qint64 id = goodsId.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        throw StockChangeError(QStringLiteral("商品编号“%1”无效。").arg(goodsId));
    try {
        // COALESCE counts a NULL stock as 0, so NULL plus 5 gives 5 and not NULL.
        const QSqlQuery query =
            RunStatement(module.connClient.database(),
                         QStringLiteral("UPDATE spxx SET sl = COALESCE(sl, 0) + ? WHERE ID = ?"),
                         {change, id});
        // Any count other than one, including 0 when the ID has no row, is reported as a missing
        // goods row.
        if (query.numRowsAffected() != 1)
            throw StockChangeError(QStringLiteral("找不到商品（编号 %1）。").arg(id));
    } catch (const DatabaseError &error) {
        // A database failure is passed on with its own message as a StockChangeError, so callers
        // catch one type.
        throw StockChangeError(error.message());
    }
}
