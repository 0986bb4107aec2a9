// Reading legacy .xls sheets of numbers as the imports do (the sheet names, then one sheet's
// cells), written by python3-xlwt as Excel 97 files: 65,535 rows x 40 columns, and the
// largest sheet the format holds (65,536 x 256); and that largest sheet of numbers of 15
// significant digits each (101 MB, written as spreadsheet programs write a row of numbers).
// The processor time of the program and of its reader program are counted apart.
#include "bench/support/peak_memory.h"
#include "platform/excel/workbook_reader.h"
#include "tests/support/xls_writing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char *const WriteNumbers = R"(
import sys, xlwt
rows, columns, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("数字")
for r in range(rows):
    row = sheet.row(r)
    for c in range(columns):
        row.set_cell_number(c, r * columns + c + (0.25 if c % 3 == 0 else 0))
    if r % 4096 == 4095:
        sheet.flush_row_data()
book.save(path)
)";

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The workbook of rows x columns numbers, written once.
QString NumbersFile(int rows, int columns)
{
    const QString fileName = Folder().filePath(QStringLiteral("numbers-%1x%2.xls").arg(rows).arg(columns));
    if (QFile::exists(fileName))
        return fileName;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(WriteNumbers), QString::number(rows),
                  QString::number(columns), fileName});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-xlwt could not write the workbook: %s\n",
                     python.readAllStandardError().constData());
        std::abort();
    }
    return fileName;
}

void ReadNumbers(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    const QString fileName = NumbersFile(rows, columns);
    double program = 0;
    double reader = 0;
    for (auto _ : state) {
        const double programBefore = ProcessorSeconds(RUSAGE_SELF);
        const double readerBefore = ProcessorSeconds(RUSAGE_CHILDREN);
        QString error;
        const auto workbook = excel::OpenWorkbook(fileName, &error);
        std::optional<excel::SheetCells> cells;
        if (workbook)
            cells = workbook->readSheet(0, &error);
        if (!cells || cells->rowCount() != rows || cells->columnCount() != columns) {
            state.SkipWithError(("not read: " + error.toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(cells->text(rows - 1, columns - 1));
        program += ProcessorSeconds(RUSAGE_SELF) - programBefore;
        reader += ProcessorSeconds(RUSAGE_CHILDREN) - readerBefore;
    }
    state.counters["program_cpu_s"] = benchmark::Counter(program, benchmark::Counter::kAvgIterations);
    state.counters["reader_cpu_s"] = benchmark::Counter(reader, benchmark::Counter::kAvgIterations);
    state.counters["total_cpu_s"] =
        benchmark::Counter(program + reader, benchmark::Counter::kAvgIterations);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    // The program's peak of the whole run so far, in MiB.
    state.counters["program_peak_mib"] = static_cast<double>(self.ru_maxrss) / 1024;
}
BENCHMARK(ReadNumbers)
    ->Args({65535, 40})
    ->Args({65536, 256})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The largest sheet of long numbers: the reading's time and the program's peak memory while
// it reads (the peak starts again before each reading).
void ReadLongNumbers(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    const QString fileName =
        Folder().filePath(QStringLiteral("long-%1x%2.xls").arg(rows).arg(columns));
    if (!QFile::exists(fileName)
        && !WriteNumberGrid(fileName, QStringLiteral("数字"), rows, columns, GridNumbers::Long)) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    double peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        StartPeakAgain();
        QElapsedTimer clock;
        clock.start();
        QString error;
        std::optional<excel::SheetCells> cells;
        if (const auto workbook = excel::OpenWorkbook(fileName, &error))
            cells = workbook->readSheet(0, &error);
        seconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!cells || cells->rowCount() != rows || cells->columnCount() != columns) {
            state.SkipWithError(("not read: " + error.toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(cells->text(rows - 1, columns - 1));
        peak = std::max(peak, StatusMebibytes("VmHWM"));
    }
    state.counters["read_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    state.counters["program_peak_mib"] = peak;
}
BENCHMARK(ReadLongNumbers)
    ->Args({65536, 256})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
