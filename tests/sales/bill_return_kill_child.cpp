// Books a card bill of two goods and returns it onto the card, by turns, until it is killed.
// Arguments: home folder, the member id and the two goods ids.
#include "data/TDataModule1.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "sales/bill_return.h"
#include "tests/sales/kill_child.h"

#include <unistd.h>

// Runs as a child process that loops forever. Each round writes a new bill row in xfxx, plus one
// xfsp row per goods id, inside one InTransaction call. It then asks RunBillReturn to return that
// bill to the card. If StartKillChild, given the application and the count 5, yields no argument
// list, the process exits with 2. ReportKillChildReady is called only once the databases and the
// records module are open, so a parent waiting on it can kill the loop at any point of a round.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<QStringList> started = StartKillChild(application, 5);
    if (!started)
        return 2;
    const QStringList &arguments = *started;
    Session.SessionStarted = true;
    const QString member = arguments[2];
    const QString goods[] = {arguments[3], arguments[4]};
    // The process id keeps the bill numbers of successive children apart as long as their pids
    // differ, so a new child does not collide with rows left by one that was killed.
    const QString run = QString::number(getpid());

    TdmSMS module;
    module.OpenDatabases();
    TDataModule1 records(nullptr, &module);
    ReportKillChildReady();
    for (int round = 0;; ++round) {
        // Example: pid 4321 in round 7 gives XF4321-7, and its return number below becomes
        // TDXF4321-7.
        const QString number = QStringLiteral("XF%1-%2").arg(run).arg(round);
        InTransaction(module.connClient, [&] {
            const QSqlDatabase database = module.connClient.database();
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("fdid"), number},
                       {QStringLiteral("hykh"), member},
                       {QStringLiteral("czy"), QStringLiteral("张三")},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("jetype"), QStringLiteral("储值卡支付")},
                       {QStringLiteral("xfje"), MoneyValue(Money::fromWhole(10))},
                       {QStringLiteral("fkfs"), MoneyValue(Money::fromWhole(10))},
                       {QStringLiteral("isqk"), YesNoValue(false)}});
            // The bill's 10 is made of two lines of 5, one per goods id, each with quantity 1.
            for (const QString &id : goods)
                InsertRow(database, QStringLiteral("xfsp"),
                          {{QStringLiteral("xfid"), number},
                           {QStringLiteral("spid"), id},
                           {QStringLiteral("spmc"), QStringLiteral("商品")},
                           {QStringLiteral("sl"), MoneyValue(Money::fromWhole(1))},
                           {QStringLiteral("hjje"), MoneyValue(Money::fromWhole(5))}});
        });
        BillReturnRequest request;
        request.billNumber = number;
        request.refundWay = RefundToCard;
        request.returnNumber = QStringLiteral("TD") + number;
        request.returnDate = QDate(2026, 12, 12);
        request.operatorName = Session.CurrentOperator;
        // Any result other than Committed ends the child with 1, so the loop only stops on such a
        // failure or when the process is killed.
        if (RunBillReturn(module, records, request).result != BillReturnResult::Committed)
            return 1;
    }
}
