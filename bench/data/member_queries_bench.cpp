// Member searches, a 30-day reminder list and the member-group tree over 100,000 members
// in 500 groups.
#include "bench/data/large_account.h"
#include "data/TdmSMS.h"
#include "data/member_search.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int GroupCount = 500;

TdmSMS &openModule()
{
    static LargeAccount account(GroupCount);
    static TdmSMS module;
    if (!module.connClient.connected())
        module.OpenDatabases();
    return module;
}

// A top group with five levels of subgroups (63 groups, an eighth of the members), one text.
void SearchClientsOfAGroupTree(benchmark::State &state)
{
    TdmSMS &module = openModule();
    ClientSearchTexts texts;
    texts.khmc = QStringLiteral("会员1");
    int found = 0;
    for (auto _ : state)
        found = module.SearchClients(11, texts, state.range(0) != 0);
    state.counters["found"] = found;
}
BENCHMARK(SearchClientsOfAGroupTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The member page's free-text search: one text against every searched column, then the count
// the page shows. Texts: a part of many mobile numbers, a balance, and a text found nowhere
// (every term of every row is tried).
void FreeTextSearch(benchmark::State &state)
{
    TdmSMS &module = openModule();
    const QString texts[] = {QStringLiteral("138"), QStringLiteral("120"),
                             QStringLiteral("无此会员")};
    const MemberSearchCondition condition = FreeTextCondition(texts[state.range(0)]);
    int found = 0;
    for (auto _ : state) {
        module.OpenClientsWhere(QStringLiteral("WHERE ") + condition.sql, condition.values);
        found = module.qryClient.recordCount();
    }
    state.counters["found"] = found;
}
BENCHMARK(FreeTextSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BirthdayListOf30Days(benchmark::State &state)
{
    TdmSMS &module = openModule();
    int found = 0;
    for (auto _ : state)
        found = module.OpenBirthdayList(4);
    state.counters["found"] = found;
}
BENCHMARK(BirthdayListOf30Days)->Unit(benchmark::kMillisecond);

void LoadClientGroupTree(benchmark::State &state)
{
    TdmSMS &module = openModule();
    for (auto _ : state)
        benchmark::DoNotOptimize(module.LoadClientGroupTree());
    state.counters["groups"] = GroupCount;
}
BENCHMARK(LoadClientGroupTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
