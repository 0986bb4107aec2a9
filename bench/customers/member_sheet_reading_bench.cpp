// Reading a member sheet of 100,000 rows (name, mobile, balance) as the member import does:
// opening the workbook and reading its sheet. Written with shared strings and number cells, as
// spreadsheet programs write, and with inline strings only, as streaming writers do.
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int RowCount = 100000;

QString Name(int row)
{
    return QStringLiteral("会员%1").arg(row);
}

double Mobile(int row)
{
    return 13800000000.0 + row;
}

double Balance(int row)
{
    return (row % 100000) / 100.0;
}

QString WriteSharedStrings(const QString &folder)
{
    const QString fileName = folder + QStringLiteral("/members.xlsx");
    excel::XlsxWorkbook book;
    book.addWorksheet(QStringLiteral("会员"));
    book.writeText(0, 0, QStringLiteral("姓名"));
    book.writeText(0, 1, QStringLiteral("手机"));
    book.writeText(0, 2, QStringLiteral("余额"));
    for (int row = 1; row <= RowCount; ++row) {
        book.writeText(row, 0, Name(row));
        book.writeNumber(row, 1, Mobile(row));
        book.writeNumber(row, 2, Balance(row));
    }
    book.save(fileName);
    return fileName;
}

QString WriteInlineStrings(const QString &folder)
{
    const QString fileName = folder + QStringLiteral("/members_inline.xlsx");
    excel::XlsxRowWriter writer(QStringLiteral("会员"));
    writer.writeText(0, 0, QStringLiteral("姓名"));
    writer.writeText(0, 1, QStringLiteral("手机"));
    writer.writeText(0, 2, QStringLiteral("余额"));
    for (int row = 1; row <= RowCount; ++row) {
        writer.writeText(row, 0, Name(row));
        writer.writeText(row, 1, excel::NumberText(Mobile(row)));
        writer.writeText(row, 2, excel::NumberText(Balance(row)));
    }
    writer.save(fileName);
    return fileName;
}

// Peak resident memory from here on: what writing the file freed goes back to the system,
// and the kernel's high-water mark is reset to what the process holds then.
void ResetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double PeakMebibytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void ReadMemberSheet(benchmark::State &state, QString (*write)(const QString &))
{
    QTemporaryDir folder;
    const QString fileName = write(folder.path());
    ResetPeak();
    for (auto _ : state) {
        QString error;
        const auto workbook = excel::OpenWorkbook(fileName, &error);
        const std::optional<excel::SheetCells> cells =
            workbook ? workbook->readSheet(0, &error) : std::nullopt;
        if (!cells || cells->rowCount() != RowCount + 1
            || cells->text(RowCount, 1) != QStringLiteral("13800100000"))
            state.SkipWithError("wrong cells");
    }
    state.counters["peak_MiB"] = PeakMebibytes();
}

void ReadMemberSheetWithSharedStrings(benchmark::State &state)
{
    ReadMemberSheet(state, WriteSharedStrings);
}
BENCHMARK(ReadMemberSheetWithSharedStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

void ReadMemberSheetWithInlineStrings(benchmark::State &state)
{
    ReadMemberSheet(state, WriteInlineStrings);
}
BENCHMARK(ReadMemberSheetWithInlineStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
