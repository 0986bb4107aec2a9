// The commission page over a year of 100,000 bills with 150,000 commission rows: the
// year's query with its per-employee totals, with and without the bills on account.
#include "bench/data/large_account.h"
#include "bench/support/peak_memory.h"
#include "bench/support/widget_bench_main.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/statistics/wages_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Year = 2026;
constexpr int BillCount = 100000;

// The year's seconds are spread evenly over the bills: n × 31,536,000 / 100,000. For n = 50,000
// that is 15,768,000 s, 182.5 days, giving 2026-07-02 12:00:00. The product is taken in qint64
// because it reaches about 3.15 × 10¹² and would overflow an int.
QString timeInYear(int n)
{
    const qint64 seconds = static_cast<qint64>(n) * 365 * 86400 / BillCount;
    return QDateTime(QDate(Year, 1, 1), QTime(0, 0)).addSecs(seconds).toString(
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void fill(TdmSMS &module)
{
    QSqlDatabase database = module.connClient.database();
    database.transaction();
    QSqlQuery bill(database);
    bill.prepare(QStringLiteral("INSERT INTO xfxx (fdid, xfrq, isqk, xfje) VALUES (?,?,?,?)"));
    QSqlQuery share(database);
    share.prepare(QStringLiteral("INSERT INTO xsygj (xsyid, xsymc, DH, ctime, djje, djallje, "
                                 "ygtcl) VALUES (?,?,?,?,?,?,?)"));
    // Each bill gets one or two commission rows, n % 2 + 1, so the 100,000 bills give 50,000 × 1 +
    // 50,000 × 2 = 150,000 rows. Everything goes in one transaction, committed at the end.
    for (int n = 0; n < BillCount; ++n) {
        const QString number = QStringLiteral("XF%1").arg(n, 8, 10, QChar(u'0'));
        const QString time = timeInYear(n);
        // Amounts run from 10,000 to 2,000,000 in steps of 10,000, so splitting one between two
        // employees divides evenly.
        const qint64 due = 10000 * (n % 200 + 1);
        bill.addBindValue(number);
        bill.addBindValue(time);
        // Every 17th bill, n % 17 == 0, is flagged 1 in isqk; the others get 0.
        bill.addBindValue(n % 17 == 0 ? 1 : 0);
        bill.addBindValue(due);
        bill.exec();
        const int employees = n % 2 + 1;
        for (int index = 0; index < employees; ++index) {
            // Employees cycle through 1 to 30; a bill's second share goes to the next employee.
            const int employee = (n + index) % 30 + 1;
            share.addBindValue(QString::number(employee));
            share.addBindValue(QStringLiteral("员工%1").arg(employee));
            share.addBindValue(number);
            share.addBindValue(time);
            share.addBindValue(due / employees);
            share.addBindValue(due);
            share.addBindValue(QStringLiteral("0.1"));
            share.exec();
        }
    }
    database.commit();
}

// Members are built in declaration order before the body runs. The body then opens the databases,
// points the global dmSMS at the module, turns on every operator right, installs the scripted
// dialogs, fills the data, and sets the page's dates to the whole year.
struct Page {
    Page()
    {
        module.OpenDatabases();
        dmSMS = &module;
        Session.SessionStarted = true;
        Session.OperatorRights.fill(true);
        vcl::setDialogService(&dialogs);
        fill(module);
        // The layout is parented to host, so host owns it.
        new QVBoxLayout(&host);
        wages = AttachStatisticsTab(host).bsSkinTabSheet25;
        wages->bsSkinDateEdit14->setDate(QDate(Year, 1, 1));
        wages->bsSkinDateEdit13->setDate(QDate(Year, 12, 31));
    }

    LargeAccount account;
    TdmSMS module;
    vcl::ScriptedDialogs dialogs;
    QWidget host;
    TWagesPage *wages = nullptr;
};

// The page is built on first use by page() and destroyed in the cleanup passed to
// RunWidgetBenchmarks.
std::unique_ptr<Page> g_page;

Page &page()
{
    if (!g_page)
        g_page = std::make_unique<Page>();
    return *g_page;
}

// 0: every row of the year; 1: without the bills on account.
void YearCommissionQuery(benchmark::State &state)
{
    TWagesPage &wages = *page().wages;
    // Argument 0 leaves the box unchecked and argument 1 checks it, once before the loop.
    wages.withoutUnpaidBox->setChecked(state.range(0) == 1);
    for (auto _ : state)
        wages.bsSkinButton140Click();
    state.counters["rows"] = page().module.adoygxflog.recordCount();
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}
BENCHMARK(YearCommissionQuery)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The dialog service is cleared before the page is reset. The page owns the scripted dialogs,
    // so otherwise the service would point at a destroyed object. dmSMS is nulled for the same
    // reason once the module is gone.
    return RunWidgetBenchmarks(argc, argv, [] {
        if (g_page)
            vcl::setDialogService(nullptr);
        g_page.reset();
        dmSMS = nullptr;
    });
}
