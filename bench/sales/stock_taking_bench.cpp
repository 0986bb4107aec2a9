// A stock-taking of 20,000 goods in one group, each with a difference: "保存" checks them all
// and applies them with their movements in one transaction.
#include "bench/data/large_account.h"
#include "bench/support/peak_memory.h"
#include "bench/support/widget_bench_main.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/stock_taking/TFsppd.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int GoodsCount = 20000;

// Every goods row is in group 1, with stock from 5 to 54. The spkc table is emptied as well, so
// the count taken after saving covers only that save.
void fillGoods(TdmSMS &module)
{
    QSqlDatabase database = module.connClient.database();
    database.transaction();
    module.ExecSql(QStringLiteral("DELETE FROM spxx"));
    module.ExecSql(QStringLiteral("DELETE FROM spkc"));
    for (int n = 0; n < GoodsCount; ++n)
        InsertRow(database, QStringLiteral("spxx"),
                  {{QStringLiteral("pid"), 1},
                   {QStringLiteral("lidtext"), QStringLiteral("分组1")},
                   {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(n)},
                   {QStringLiteral("sbh"), QStringLiteral("SP%1").arg(n, 6, 10, QChar(u'0'))},
                   {QStringLiteral("sl"), n % 50 + 5}});
    database.commit();
}

// Only the opened account, session and scripted dialogs are made once. Each run builds its own
// form.
struct Account {
    Account()
    {
        module.OpenDatabases();
        dmSMS = &module;
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("店长");
        Session.OperatorRights.fill(true);
        vcl::setDialogService(&dialogs);
    }

    LargeAccount account;
    TdmSMS module;
    vcl::ScriptedDialogs dialogs;
};

std::unique_ptr<Account> g_account;

void SaveTwentyThousandDifferences(benchmark::State &state)
{
    if (!g_account)
        g_account = std::make_unique<Account>();
    TdmSMS &module = g_account->module;
    for (auto _ : state) {
        state.PauseTiming();
        fillGoods(module);
        // A fresh form with one top-level node, made current and clicked, so it loads the group's
        // goods before the differences are written.
        TFsppd form;
        form.pmspType->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("商品管理"))));
        form.pmspType->setCurrentItem(form.pmspType->topLevelItem(0));
        form.pmspTypeClick();
        // Differences from -5 to +5; a 0 still books its movement.
        module.ExecSql(QStringLiteral("UPDATE spxx SET jzkc = CAST(ID % 11 - 5 AS TEXT)"));
        state.ResumeTiming();
        // Only the save itself is timed.
        form.bsSkinButton1Click();
        state.PauseTiming();
        // The run is marked skipped if the form was not accepted.
        if (form.result() != QDialog::Accepted)
            state.SkipWithError("not saved");
        // Counts spkc after the save, so the counter shows the last iteration's movements.
        QSqlQuery movements = RunStatement(module.connClient.database(),
                                           QStringLiteral("SELECT COUNT(*) FROM spkc"));
        movements.next();
        state.counters["movements"] = movements.value(0).toDouble();
        state.counters["peak_MiB"] = PeakResidentMebibytes();
        state.ResumeTiming();
    }
}
// Fixed at three iterations, because each rebuilds 20,000 goods.
BENCHMARK(SaveTwentyThousandDifferences)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Clears the dialog service if an account was made, then destroys the account and resets dmSMS,
// all while the application exists.
int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] {
        if (g_account)
            vcl::setDialogService(nullptr);
        g_account.reset();
        dmSMS = nullptr;
    });
}
