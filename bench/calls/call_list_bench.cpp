// The call list's kind filters and its one-day query over 200,000 calls: the statement, the
// count label and the first screen of rows, as a click on the page runs them.
#include "bench/data/large_account.h"
#include "calls/call_list_page.h"
#include "data/TdmSMS.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int CallCount = 200000;
const QDate LastDay(2026, 12, 12);

// Calls every 2.6 minutes or so back from the last day, a third of each kind.
void fillCalls(TdmSMS &module)
{
    QSqlDatabase database = module.connClient.database();
    // All 200,000 inserts run in one transaction and commit together.
    database.transaction();
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral(
        "INSERT INTO ldxx (ctime, phone, ztype, qy, timelen, bz) VALUES (?, ?, ?, ?, ?, ?)"));
    const QString kinds[] = {QStringLiteral("未接"), QStringLiteral("来电"), QStringLiteral("去电")};
    const QDateTime end(LastDay, QTime(23, 59, 0));
    for (int call = 0; call < CallCount; ++call) {
        // Call n lies n × 157 s before 23:59 on LastDay, so the calls span about 363 days and
        // calls 0 to 549 fall on LastDay itself.
        insert.addBindValue(end.addSecs(-qint64(call) * 157).toString(
            QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // Numbers repeat every 100,000 calls: call 5 and call 100005 both get 13000000005.
        insert.addBindValue(QStringLiteral("13%1").arg(call % 100000, 9, 10, QLatin1Char('0')));
        // Cycling by call % 3 gives each kind a third of the rows.
        insert.addBindValue(kinds[call % 3]);
        insert.addBindValue(QStringLiteral("广东广州"));
        insert.addBindValue(QString::number(call % 300));
        insert.addBindValue(QStringLiteral("备注"));
        insert.exec();
    }
    insert.finish();
    database.commit();
}

TdmSMS &openModule()
{
    // Static, so the filled database is built once and shared by every benchmark in the run;
    // account is declared first, so it is destroyed after the module.
    static LargeAccount account;
    static TdmSMS module;
    // The connection check keeps a later benchmark from inserting the calls a second time.
    if (!module.connClient.connected()) {
        module.OpenDatabases();
        fillCalls(module);
    }
    return module;
}

struct Page {
    // Both date edits are set to LastDay, so the query button covers that one day only.
    Page() : calls(openModule().ldxxADOQuery, nullptr)
    {
        calls.resize(1000, 600);
        calls.bsSkinDateEdit1->setDate(LastDay);
        calls.bsSkinDateEdit2->setDate(LastDay);
    }
    TCallListPage calls;
};

void Filter(benchmark::State &state, QRadioButton *TCallListPage::*box)
{
    Page page;
    for (auto _ : state) {
        (page.calls.*box)->click();
        benchmark::DoNotOptimize(page.calls.bsSkinDBGrid14->model()->rowCount());
    }
    // The count label's text after the last run becomes the benchmark's label.
    state.SetLabel(page.calls.Label13->text().toStdString());
}

void MissedCalls(benchmark::State &state)
{
    Filter(state, &TCallListPage::bsSkinCheckRadioBox6);
}
BENCHMARK(MissedCalls)->Unit(benchmark::kMillisecond);

void AllCalls(benchmark::State &state)
{
    Filter(state, &TCallListPage::bsSkinCheckRadioBox1);
}
BENCHMARK(AllCalls)->Unit(benchmark::kMillisecond);

void OneDayQuery(benchmark::State &state, QRadioButton *TCallListPage::*box)
{
    Page page;
    (page.calls.*box)->setChecked(true);
    for (auto _ : state) {
        page.calls.bsSkinButton13->click();
        benchmark::DoNotOptimize(page.calls.bsSkinDBGrid14->model()->rowCount());
    }
    state.SetLabel(page.calls.Label13->text().toStdString());
}

void OneDayAllCalls(benchmark::State &state)
{
    OneDayQuery(state, &TCallListPage::bsSkinCheckRadioBox1);
}
BENCHMARK(OneDayAllCalls)->Unit(benchmark::kMillisecond);

void OneDayIncomingCalls(benchmark::State &state)
{
    OneDayQuery(state, &TCallListPage::bsSkinCheckRadioBox7);
}
BENCHMARK(OneDayIncomingCalls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set, so the benchmarks run
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
