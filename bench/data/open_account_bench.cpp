// Opening an account whose member table holds 100,000 members, with every start-up dataset.
#include "bench/data/large_account.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void OpenAccountWithStartUpDatasets(benchmark::State &state)
{
    static LargeAccount account;
    TdmSMS module;
    for (auto _ : state) {
        module.OpenDatabases();
        module.LoadGreetingTemplates();
        TDataModule1 second(nullptr, &module);
        benchmark::DoNotOptimize(module.qryJiFenClient.recordCount());
        state.PauseTiming();
        module.CloseDatabases();
        state.ResumeTiming();
    }
    state.counters["members"] = LargeAccount::MemberCount;
}

BENCHMARK(OpenAccountWithStartUpDatasets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
