// The counter's Enter lookup over 100,000 members: the search, and for one match the member
// onto the desk with its newest bills and calls.
#include "bench/data/large_account.h"
#include "customers/desk_member_loader.h"
#include "data/TdmSMS.h"
#include "data/desk_lists.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

TdmSMS &openModule()
{
    static LargeAccount account;
    static TdmSMS module;
    if (!module.connClient.connected())
        module.OpenDatabases();
    return module;
}

// Texts: a name found once, a mobile number (11 digits, so also by sj), a text found in many
// names (the search stops at the second) and one found nowhere (every column of every row).
void EnterLookup(benchmark::State &state)
{
    TdmSMS &module = openModule();
    const QString texts[] = {QStringLiteral("会员99999"), QStringLiteral("13000099999"),
                             QStringLiteral("会员1"), QStringLiteral("无此会员")};
    const QString text = texts[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<int> members = LookUpDeskMembers(module, text);
        found = members.size();
        if (found == 1 && LoadDeskMemberById(module, members.first())) {
            OpenDeskCalls(module, QStringLiteral("13000099999"), 20);
            OpenDeskBills(module, QString::number(members.first()), 20);
        }
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(EnterLookup)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
