// The member lists by points, balance and bills over 100,000 members and 200,000 bills: the
// dialog opening (its three queries) and the members who never bought anything.
#include "bench/data/large_account.h"
#include "customers/Tjfdcform.h"
#include "data/TdmSMS.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int BillCount = 200000;

// Two bills for each of the first 100,000 members' names but every fourth, so a quarter of
// the members never bought anything.
void addBills(TdmSMS &module)
{
    module.connClient.beginTransaction();
    QSqlQuery insert(module.connClient.database());
    insert.prepare(QStringLiteral("INSERT INTO xfxx (czy, xfrq, xfje) VALUES (?, ?, ?)"));
    int written = 0;
    for (int member = 0; written < BillCount; member = (member + 1) % LargeAccount::MemberCount) {
        if (member % 4 == 3)
            continue;
        insert.addBindValue(QStringLiteral("会员%1").arg(member));
        insert.addBindValue(QStringLiteral("2026-%1-%2 10:00:00")
                                .arg(written % 12 + 1, 2, 10, QLatin1Char('0'))
                                .arg(written % 28 + 1, 2, 10, QLatin1Char('0')));
        insert.addBindValue(qint64(written % 300) * 10000);
        insert.exec();
        ++written;
    }
    insert.finish();
    module.connClient.commit();
}

TdmSMS &openModule()
{
    static LargeAccount account;
    static TdmSMS module;
    if (!module.connClient.connected()) {
        module.OpenDatabases();
        addBills(module);
        dmSMS = &module;
    }
    return module;
}

void OpenMemberLists(benchmark::State &state)
{
    openModule();
    int rows = 0;
    for (auto _ : state) {
        Tjfdcform lists;
        rows = lists.bsSkinDBGrid2->model()->rowCount();
    }
    state.counters["billRowsShown"] = rows;
}
BENCHMARK(OpenMemberLists)->Unit(benchmark::kMillisecond);

void NeverBought(benchmark::State &state)
{
    openModule();
    Tjfdcform lists;
    lists.RadioButton6->setChecked(true);
    int count = 0;
    for (auto _ : state) {
        lists.bsSkinButton7Click();
        count = lists.ADOQuery3.recordCount();
    }
    state.counters["members"] = count;
}
BENCHMARK(NeverBought)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
