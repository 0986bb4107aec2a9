// Books supplier returns and batch purchases of two goods by turns until it is killed.
// Arguments: home folder and the two goods ids.
#include "data/TDataModule1.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/clock.h"
#include "sales/purchases/batch_purchase.h"
#include "sales/purchases/supplier_return.h"
#include "tests/sales/kill_child.h"

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The goods ids sit at indexes 2 and 3 of the returned list; a start that fails ends the child
    // with 2.
    const std::optional<QStringList> started = StartKillChild(application, 4);
    if (!started)
        return 2;
    const QStringList &arguments = *started;
    Session.SessionStarted = true;
    const qint64 goods[] = {arguments[2].toLongLong(), arguments[3].toLongLong()};
    // The process id plus the round number makes each document number unique, for example JH4711-3
    // for round 3 of process 4711.
    const QString run = QString::number(getpid());

    TdmSMS module;
    module.OpenDatabases();
    TDataModule1 records(nullptr, &module);
    // Readiness is reported only after the databases are open, so any moment after it falls inside
    // the booking loop.
    ReportKillChildReady();
    for (int round = 0;; ++round) {
        const QString number = QStringLiteral("%1-%2").arg(run).arg(round);
        // Even rounds return one 可乐 to the supplier at a price of 2; odd rounds book a batch
        // purchase.
        if (round % 2 == 0) {
            SupplierReturnRequest request;
            request.goodsId = goods[0];
            request.goodsName = QStringLiteral("可乐");
            request.quantity = 1;
            request.purchasePrice = Money::fromWhole(2);
            request.operatorName = Session.CurrentOperator;
            request.time = vcl::Now();
            request.documentNumber = QStringLiteral("THGYS") + number;
            // Any result other than Committed ends the child with 1 instead of looping on.
            if (RunSupplierReturn(module, records.adosppljhxx, request)
                != SupplierReturnResult::Committed)
                return 1;
            continue;
        }
        // The temp table is emptied so each purchase books only these two rows: 3 of each at 2, so
        // 6 apiece, for 6 pieces and 12 payable in all.
        module.ExecSql(QStringLiteral("DELETE FROM temppljh"));
        for (const qint64 id : goods)
            InsertRow(module.connClient.database(), QStringLiteral("temppljh"),
                      {{QStringLiteral("spid"), QString::number(id)},
                       {QStringLiteral("spmc"), QStringLiteral("商品")},
                       {QStringLiteral("dj"), MoneyValue(Money::fromWhole(2))},
                       {QStringLiteral("dzl"), QStringLiteral("1")},
                       {QStringLiteral("sl"), MoneyValue(Money::fromWhole(3))},
                       {QStringLiteral("hjje"), MoneyValue(Money::fromWhole(6))}});
        BatchPurchaseRequest request;
        request.date = vcl::Now().date();
        request.totalQuantity = 6;
        request.documentNumber = QStringLiteral("JH") + number;
        request.operatorName = Session.CurrentOperator;
        request.payable = Money::fromWhole(12);
        if (!RunBatchPurchase(module, records, request).committed)
            return 1;
    }
}
