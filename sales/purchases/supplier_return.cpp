/*
 * Records one goods returned to its supplier inside a single transaction on connClient: a log
 * line, a header inserted by a built SQL statement, the stock lowered, a document line appended
 * through the caller's dataset, and a stock movement. The observer gets each step's number right
 * after that step, so a test can stop at any point. A refused line append throws LineAppendFailed
 * and becomes LineFailed. Any other std::exception leaving the transaction becomes Failed, and a
 * normal return means Committed.
 */
#include "sales/purchases/supplier_return.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/transaction.h"
#include "sales/uspjhado.h"
#include "sales/uspjhxxado_NET.h"

#include <exception>

namespace {

// Marks a refused line append so the result can tell it apart from other failures.
struct LineAppendFailed {};

} // namespace

SupplierReturnResult RunSupplierReturn(TdmSMS &module, TDataset &lines,
                                       const SupplierReturnRequest &request,
                                       const SupplierReturnStepObserver &observer)
{
    const auto step = [&observer](int number) {
        if (observer)
            observer(number);
    };
    // Price times quantity: a price of 2.50 and a quantity of 3 give 7.50. Without a price, the
    // amount is a default Money.
    const Money amount = request.purchasePrice ? request.purchasePrice->multipliedBy(request.quantity)
                                               : Money();
    try {
        InTransaction(module.connClient, [&] {
            // The log line is written inside the transaction, so it shares the fate of the other
            // writes.
            module.WriteOperationLog(QStringLiteral("商品退货：") + request.goodsName
                                     + QString::number(request.quantity));
            step(1);
            uspjhado::Ttempspjh header(&module.connClient);
            header.rq = request.time;
            header.spid = QString::number(request.goodsId);
            // The header stores the quantity negated for goods going out, while the document line
            // below keeps it positive.
            header.sl = static_cast<int>(-request.quantity);
            header.czy = request.operatorName;
            header.bz = request.remark;
            header.ztype = QStringLiteral("退货给供应商");
            header.gys = request.supplier;
            header.shr = request.returner;
            header.heje = amount;
            header.jhdh = request.documentNumber;
            const uspjhado::SpjhInsertStatement insert = header.InsertStatement();
            // The header is written by a direct statement on the connection's database, not
            // through a dataset.
            RunStatement(module.connClient.database(), insert.sql, insert.values);
            step(2);
            // Lowers the stock by the quantity: returning 3 of goods 42 changes its count by -3.
            ChangeStockCount(module, QString::number(request.goodsId), -request.quantity);
            step(3);
            Ttempspjhxx line(lines);
            line.rq = request.time;
            line.spid = QString::number(request.goodsId);
            line.sl = static_cast<int>(request.quantity);
            line.czy = request.operatorName;
            line.heje = amount;
            line.djbh = request.documentNumber;
            line.spmc = request.goodsName;
            // The unit price falls back to a default Money, just as the amount does.
            line.dj = request.purchasePrice.value_or(Money());
            line.zk = QStringLiteral("1");
            if (!line.Append())
                throw LineAppendFailed{};
            step(4);
            StockMovement movement;
            movement.kind = StockMovementKind::SupplierReturn;
            movement.goodsId = request.goodsId;
            movement.goodsName = request.goodsName;
            movement.quantity = request.quantity;
            movement.operatorName = request.operatorName;
            movement.documentNumber = request.documentNumber;
            movement.documentTime = request.time;
            AppendStockMovement(module, movement);
            step(5);
        });
    } catch (const LineAppendFailed &) {
        return SupplierReturnResult::LineFailed;
    } catch (const std::exception &) {
        return SupplierReturnResult::Failed;
    }
    return SupplierReturnResult::Committed;
}
