// Saving a package around one large video: a sparse file of 1 or 3 GiB (no disk goes into
// the source), copied into a real package file in the temp folder. The peak memory shows
// whether the media are held whole on the way; run one size alone (--benchmark_filter) for
// its own peak.
#include "bench/support/peak_memory.h"
#include "packora/kvp_file_writer.h"
#include "packora/kvp_package.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void SaveLargeVideo(benchmark::State& state)
{
    const qint64 size = state.range(0) * 1024 * 1024;
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kvp-bench-XXXXXX"));
    const QString video = folder.filePath(QStringLiteral("video.mp4"));
    const QString target = folder.filePath(QStringLiteral("out.kvp"));
    QFile source(video);
    if (!source.open(QIODevice::WriteOnly) || !source.resize(size)) {
        state.SkipWithError("cannot make the sparse source");
        return;
    }
    source.close();
    for (auto _ : state) {
        const packora::KvpPlan plan = packora::planKvpPackage({video});
        qint64 reports = 0;
        const packora::KvpOutcome outcome = packora::saveKvpPackage(
            target, plan, [&](qint64, qint64) { return ++reports > 0; });
        if (outcome.status != packora::KvpOutcome::Status::Done) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
        state.counters["progress_reports"] = static_cast<double>(reports);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["source_MiB"] = static_cast<double>(state.range(0));
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

}  // namespace

BENCHMARK(SaveLargeVideo)->Arg(1024)->Arg(3072)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
