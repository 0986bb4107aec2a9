#include "sales/purchases/batch_purchase.h"

#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/transaction.h"
#include "sales/uspjhado_NET.h"
#include "sales/uspjhxxado_NET.h"

#include <QSqlQuery>

#include <exception>
#include <vector>

namespace {

struct PurchaseLine {
    QString spid;
    QString spmc;
    Money dj;
    QString dzl;
    qint64 sl = 0;
    Money hjje;
    QString bz;
};

std::vector<PurchaseLine> readLines(TdmSMS &module)
{
    QSqlQuery query =
        RunStatement(module.connClient.database(),
                     QStringLiteral("SELECT spid, spmc, dj, dzl, sl, hjje, bz FROM temppljh "
                                    "ORDER BY ID"));
    std::vector<PurchaseLine> lines;
    while (query.next())
        lines.push_back({query.value(0).toString(), query.value(1).toString(),
                         StoredMoney(query.value(2)), query.value(3).toString(),
                         StoredMoney(query.value(4)).wholePart(), StoredMoney(query.value(5)),
                         query.value(6).toString()});
    return lines;
}

struct Refused {
    QString reason;
};

} // namespace

BatchPurchaseOutcome RunBatchPurchase(TdmSMS &module, TDataModule1 &records,
                                      const BatchPurchaseRequest &request,
                                      const BatchPurchaseStepObserver &observer)
{
    const auto step = [&observer](int number) {
        if (observer)
            observer(number);
    };
    const QDateTime date(request.date, QTime(0, 0));
    try {
        InTransaction(module.connClient, [&] {
            uspjhado_NET::Ttempspjh header(records.adosppljh1);
            header.rq = date;
            header.sl = static_cast<int>(request.totalQuantity);
            header.jhdh = request.documentNumber;
            header.czy = request.operatorName;
            header.bz = request.remark;
            header.gys = request.supplier;
            header.shr = request.receiver;
            header.heje = request.payable;
            if (!header.AppendPurchase())
                throw Refused{};
            step(1);
            for (const PurchaseLine &each : readLines(module)) {
                try {
                    ChangeStockCount(module, each.spid, each.sl);
                } catch (const StockChangeError &) {
                    throw Refused{QStringLiteral("商品 %1 已被删除，无法进货，请删除该商品后重试！")
                                      .arg(each.spmc)};
                }
                Ttempspjhxx line(records.adosppljhxx);
                line.rq = date;
                line.spid = each.spid;
                line.sl = static_cast<int>(each.sl);
                line.czy = request.operatorName;
                line.heje = each.hjje;
                line.djbh = request.documentNumber;
                line.spmc = each.spmc;
                line.dj = each.dj;
                line.zk = each.dzl;
                line.bz = each.bz;
                if (!line.Append())
                    throw Refused{};
                StockMovement movement;
                movement.kind = StockMovementKind::Purchase;
                movement.goodsId = each.spid.toLongLong();
                movement.goodsName = each.spmc;
                movement.quantity = each.sl;
                movement.operatorName = request.operatorName;
                movement.documentNumber = request.documentNumber;
                movement.remark = each.bz;
                movement.documentTime = date;
                AppendStockMovement(module, movement);
                step(2);
            }
        });
    } catch (const Refused &refused) {
        return {false, refused.reason};
    } catch (const std::exception &) {
        return {};
    }
    return {true, {}};
}
