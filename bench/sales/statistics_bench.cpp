// The statistics tab over a year of 100,000 bills with 200,000 lines and 20,000 card-ledger
// rows: the year's bill query with its summary, both monthly charts, the goods analysis, the
// bill grid's export and a title click on it.
#include "bench/data/large_account.h"
#include "bench/support/peak_memory.h"
#include "bench/support/widget_bench_main.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "platform/vcl/optional_date_edit.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/statistics_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Year = 2026;
constexpr int BillCount = 100000;
constexpr int LinesPerBill = 2;
constexpr int LedgerCount = 20000;

// Spreads item n of count evenly over the year from 1 January 00:00. For n = 50000 and count =
// 100000, the offset is 15,768,000 s, which gives "2026-07-02 12:00:00". The qint64 cast keeps
// 99999 * 365 * 86400 from overflowing int.
QString timeInYear(int n, int count)
{
    const qint64 seconds = static_cast<qint64>(n) * 365 * 86400 / count;
    return QDateTime(QDate(Year, 1, 1), QTime(0, 0)).addSecs(seconds).toString(
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Fills bills, lines and ledger rows through prepared statements that are reused for every row,
// all in one transaction.
void fill(TdmSMS &module)
{
    QSqlDatabase database = module.connClient.database();
    database.transaction();
    const QString kinds[] = {QStringLiteral("现金支付"), QStringLiteral("储值卡支付"),
                             QStringLiteral("联合支付"), QStringLiteral("银行卡支付"),
                             QStringLiteral("消单退款")};
    QSqlQuery bill(database);
    bill.prepare(QStringLiteral("INSERT INTO xfxx (fdid, hykh, xfrq, xffs, jetype, isqk, xfje, "
                                "xjje, fkfs, sdjf, dzhje, bz) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery line(database);
    line.prepare(QStringLiteral("INSERT INTO xfsp (xfid, hykh, spid, spmc, sl, dj, hjje, sj) "
                                "VALUES (?,?,?,?,?,?,?,?)"));
    for (int n = 0; n < BillCount; ++n) {
        // For example, bill 42 gets "XF00000042". Both of its lines refer to it through xfid.
        const QString number = QStringLiteral("XF%1").arg(n, 8, 10, QChar(u'0'));
        const QString time = timeInYear(n, BillCount);
        // Amounts run from 10000 to 2000000 and repeat every 200 bills. For example, bill 250 gets
        // 10000 * 51 = 510000.
        const qint64 due = 10000 * (n % 200 + 1);
        bill.addBindValue(number);
        // There are 5000 member keys, so each gets 20 bills.
        bill.addBindValue(QString::number(n % 5000 + 1));
        bill.addBindValue(time);
        // Every tenth bill is 计次卡. Payment kinds repeat every five bills, and every 17th bill has
        // isqk 1.
        bill.addBindValue(n % 10 == 0 ? QStringLiteral("计次卡") : QStringLiteral("普通消费"));
        bill.addBindValue(kinds[n % 5]);
        bill.addBindValue(n % 17 == 0 ? 1 : 0);
        // Values are bound in the INSERT's column order: xfje, xjje and dzhje take the amount, and
        // fkfs and sdjf take 0.
        bill.addBindValue(due);
        bill.addBindValue(due);
        bill.addBindValue(0);
        bill.addBindValue(0);
        bill.addBindValue(due);
        bill.addBindValue(QStringLiteral("备注%1").arg(n % 100));
        bill.exec();
        for (int index = 0; index < LinesPerBill; ++index) {
            // There are 500 goods. Bill 1, for example, gets goods 8 and 9.
            const int goods = (n * 7 + index) % 500 + 1;
            line.addBindValue(number);
            line.addBindValue(QString::number(n % 5000 + 1));
            line.addBindValue(QString::number(goods));
            line.addBindValue(QStringLiteral("商品%1").arg(goods));
            // Line index 0 totals due / 2 and line index 1 totals due. For due 510000 that is
            // 255000 and 510000.
            line.addBindValue(10000 * (index + 1));
            line.addBindValue(due / 2);
            line.addBindValue(due / 2 * (index + 1));
            line.addBindValue(time);
            line.exec();
        }
    }
    QSqlQuery ledger(database);
    ledger.prepare(QStringLiteral("INSERT INTO hycz (hykh, hyid, khrq, czlx, czje, sjje) "
                                  "VALUES (?,?,?,?,?,?)"));
    const QString ledgerKinds[] = {QStringLiteral("手动-计次卡"), QStringLiteral("手动-充值"),
                                   QStringLiteral("自动-消费转入")};
    for (int n = 0; n < LedgerCount; ++n) {
        // Card keys run from K0 to K4999, and each ledger row has the same two amounts.
        ledger.addBindValue(QStringLiteral("K%1").arg(n % 5000));
        ledger.addBindValue(QString::number(n % 5000 + 1));
        ledger.addBindValue(timeInYear(n, LedgerCount));
        ledger.addBindValue(ledgerKinds[n % 3]);
        ledger.addBindValue(500000);
        ledger.addBindValue(550000);
        ledger.exec();
    }
    database.commit();
}

// The account, its figures and the tab on a page of its own, made once.
struct Tab {
    // Opens the module, installs it as dmSMS, starts a session with every right and the scripted
    // dialogs, fills the figures, and only then attaches the statistics tab to the page.
    Tab()
    {
        module.OpenDatabases();
        dmSMS = &module;
        Session.SessionStarted = true;
        Session.OperatorRights.fill(true);
        vcl::setDialogService(&dialogs);
        fill(module);
        new QVBoxLayout(&page);
        tab = &AttachStatisticsTab(page);
        page.resize(1200, 700);
        page.show();
    }

    // The account is constructed first and destroyed last. The page, and the tab attached to it,
    // go first.
    LargeAccount account;
    TdmSMS module;
    vcl::ScriptedDialogs dialogs;
    QWidget page;
    TStatisticsTab *tab = nullptr;
};

std::unique_ptr<Tab> g_tab;

Tab &tab()
{
    if (!g_tab)
        g_tab = std::make_unique<Tab>();
    return *g_tab;
}

// The bills page set to the whole year.
TBillsPage &yearBills()
{
    // The combo is set before the dates, so the two dates are the last values written.
    TBillsPage &bills = *tab().tab->bsSkinTabSheet9;
    bills.bsSkinComboBox5->setCurrentIndex(3);
    bills.bsSkinDateEdit4->setDate(QDate(Year, 1, 1));
    bills.bsSkinDateEdit3->setDate(QDate(Year, 12, 31));
    return bills;
}

void YearBillQueryWithSummary(benchmark::State &state)
{
    TBillsPage &bills = yearBills();
    for (auto _ : state)
        bills.bsSkinButton81Click();
    // Bills in the query after the last run.
    state.counters["bills"] = tab().module.spxfshowADOQuery.recordCount();
}
BENCHMARK(YearBillQueryWithSummary)->Unit(benchmark::kMillisecond);

// "导出当前单据" of the year's bills: the workbook's size and the peak memory.
void YearBillExport(benchmark::State &state)
{
    TBillsPage &bills = yearBills();
    // One untimed query, so the timed exports work on the year's bills.
    bills.bsSkinButton81Click();
    // Both the folder and the path last the whole run. The size is read from the path plus
    // ".xlsx", and QFileInfo gives 0 if no such file was written.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bills"));
    for (auto _ : state) {
        tab().dialogs.queueFileName(path);
        bills.N112Click();
    }
    state.counters["bills"] = tab().module.spxfshowADOQuery.recordCount();
    state.counters["bytes"] = static_cast<double>(QFileInfo(path + QStringLiteral(".xlsx")).size());
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}
BENCHMARK(YearBillExport)->Unit(benchmark::kMillisecond);

// A title click on the year's bills: the query and its summary again, by the amount.
void YearBillTitleClick(benchmark::State &state)
{
    TBillsPage &bills = yearBills();
    bills.bsSkinButton81Click();
    // Finds the xfje column in the grid's model, or -1 when the model is not a QSqlQueryModel.
    const auto *model = qobject_cast<const QSqlQueryModel *>(bills.bsSkinDBGrid6->model());
    const int column = model ? model->record().indexOf(QStringLiteral("xfje")) : -1;
    // Emitting the header's signal stands in for the user's click on that section.
    for (auto _ : state)
        emit bills.bsSkinDBGrid6->horizontalHeader()->sectionClicked(column);
    state.counters["bills"] = tab().module.spxfshowADOQuery.recordCount();
}
BENCHMARK(YearBillTitleClick)->Unit(benchmark::kMillisecond);

void YearLedgerQueryWithSummary(benchmark::State &state)
{
    // Dates are set once, before timing.
    TLedgerPage &ledger = *tab().tab->bsSkinTabSheet13;
    ledger.bsSkinDateEdit8->setDate(QDate(Year, 1, 1));
    ledger.bsSkinDateEdit7->setDate(QDate(Year, 12, 31));
    for (auto _ : state)
        ledger.bsSkinButton86Click();
    state.counters["rows"] = tab().module.hyczlbAdoquery.recordCount();
}
BENCHMARK(YearLedgerQueryWithSummary)->Unit(benchmark::kMillisecond);

void SalesChart(benchmark::State &state)
{
    // Each iteration rebuilds the chart for the whole year.
    TSalesChartPage &chart = *tab().tab->bsSkinTabSheet21;
    for (auto _ : state)
        chart.ShowSalesChart(Year);
}
BENCHMARK(SalesChart)->Unit(benchmark::kMillisecond);

void RechargeChart(benchmark::State &state)
{
    TRechargeChartPage &chart = *tab().tab->bsSkinTabSheet22;
    for (auto _ : state)
        chart.ShowRechargeChart(Year);
}
BENCHMARK(RechargeChart)->Unit(benchmark::kMillisecond);

// 0: the whole year without returned bills; 1: period "无", every line.
void GoodsAnalysis(benchmark::State &state)
{
    TGoodsAnalysisPage &analysis = *tab().tab->bsSkinTabSheet23;
    const bool everyLine = state.range(0) == 1;
    // Index 0 is used for every line and 4 for the year without returned bills. The combo's
    // handler is called before any dates are set.
    analysis.bsSkinComboBox11->setCurrentIndex(everyLine ? 0 : 4);
    analysis.bsSkinComboBox11Click();
    if (!everyLine) {
        // Dates are set only for case 0.
        analysis.bsSkinDateEdit10->setOptionalDate(QDate(Year, 1, 1));
        analysis.bsSkinDateEdit9->setOptionalDate(QDate(Year, 12, 31));
    }
    for (auto _ : state)
        analysis.bsSkinButton90Click();
    // Goods rows after the last run.
    state.counters["goods"] = tab().module.spxfshowCwTj.recordCount();
}
BENCHMARK(GoodsAnalysis)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

// Tears down inside the application: clear the dialog service if a Tab exists, destroy the Tab,
// then reset dmSMS.
int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] {
        if (g_tab)
            vcl::setDialogService(nullptr);
        g_tab.reset();
        dmSMS = nullptr;
    });
}
