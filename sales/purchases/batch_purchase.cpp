/*
 * Books a batch purchase in one transaction. InTransaction runs the lambda on connClient, which
 * appends the header and then, for each temppljh line in ID order, raises the stock, appends the
 * document line and writes the movement. Throwing out of the lambda is how a step aborts. A
 * Refused becomes a failed outcome with its reason, and any other std::exception becomes a failed
 * outcome with an empty reason.
 */
#include "sales/purchases/batch_purchase.h"

#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/stock_movements.h"
#include "data/transaction.h"
#include "sales/document_lines.h"
#include "sales/uspjhado_NET.h"

#include <exception>

namespace {

// Thrown to abort the transaction; an empty reason leaves the caller to show its generic failure
// message.
struct Refused {
    QString reason;
};

} // namespace

BatchPurchaseOutcome RunBatchPurchase(TdmSMS &module, TDataModule1 &records,
                                      const BatchPurchaseRequest &request,
                                      const BatchPurchaseStepObserver &observer)
{
    // Calls the observer only when one is set, so the default empty function is skipped.
    const auto step = [&observer](int number) {
        if (observer)
            observer(number);
    };
    // The document date at midnight; the same value goes on the header and, through the stamp, on
    // every line and movement.
    const QDateTime date(request.date, QTime(0, 0));
    try {
        InTransaction(module.connClient, [&] {
            uspjhado_NET::Ttempspjh header(records.adosppljh1);
            header.rq = date;
            // Taken from the request and narrowed to int, not summed from the lines here.
            header.sl = static_cast<int>(request.totalQuantity);
            header.jhdh = request.documentNumber;
            header.czy = request.operatorName;
            header.bz = request.remark;
            header.gys = request.supplier;
            header.shr = request.receiver;
            header.heje = request.payable;
            // A refused header append stops everything before any line is read, with no reason
            // given.
            if (!header.AppendPurchase())
                throw Refused{};
            step(1);
            const DocumentStamp stamp{date, request.operatorName, request.documentNumber};
            for (const DocumentLine &each : ReadDocumentLines(
                     module, QStringLiteral("SELECT spid, spmc, dj, dzl, sl, hjje, bz FROM "
                                            "temppljh ORDER BY ID"))) {
                try {
                    // The stock is changed first, so a goods that is gone stops the purchase
                    // before its line or movement is written; its StockChangeError becomes a
                    // reason naming the goods.
                    ChangeStockCount(module, each.spid, each.sl);
                } catch (const StockChangeError &) {
                    throw Refused{QStringLiteral("商品 %1 已被删除，无法进货，请删除该商品后重试！")
                                      .arg(each.spmc)};
                }
                if (!AppendDocumentLine(records.adosppljhxx, each, stamp))
                    throw Refused{};
                AppendDocumentMovement(module, StockMovementKind::Purchase, each, stamp);
                step(2);
            }
        });
    } catch (const Refused &refused) {
        return {false, refused.reason};
    } catch (const std::exception &) {
        // Any other std::exception gives committed false with an empty reason.
        return {};
    }
    return {true, {}};
}
