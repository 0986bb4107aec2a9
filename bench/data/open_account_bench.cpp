// An account whose member table holds 100,000 members: opening it with every start-up dataset,
// and backing it up.
#include "bench/data/large_account.h"
#include "data/database_backup.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each iteration times opening the databases, loading the greeting templates and building a
// TDataModule1 over the module. The close step is paused, so the next iteration reopens from
// closed.
void OpenAccountWithStartUpDatasets(benchmark::State &state)
{
    // Building this static account sets Session to its own home on the first run.
    static LargeAccount account;
    TdmSMS module;
    for (auto _ : state) {
        module.OpenDatabases();
        module.LoadGreetingTemplates();
        TDataModule1 second(nullptr, &module);
        // Reading the count keeps the opened dataset from being optimised away.
        benchmark::DoNotOptimize(module.qryJiFenClient.recordCount());
        state.PauseTiming();
        module.CloseDatabases();
        state.ResumeTiming();
    }
    state.counters["members"] = LargeAccount::MemberCount;
}

BENCHMARK(OpenAccountWithStartUpDatasets)->Unit(benchmark::kMillisecond);

void BackupOfLargeAccount(benchmark::State &state)
{
    // This is a second static account. Constructing it moves Session to another fresh home.
    static LargeAccount account;
    QTemporaryDir backups;
    for (auto _ : state) {
        const QString file = database_backup::BackupAccountDatabase(backups.path());
        state.PauseTiming();
        // The backup file is removed outside the timing, so backups do not pile up in the folder.
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["members"] = LargeAccount::MemberCount;
}

BENCHMARK(BackupOfLargeAccount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
