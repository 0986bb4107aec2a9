/*
 * Sets up the shared import fixture and timing loops. The fixture opens its account's databases
 * and starts a workbook with one named sheet. A subclass fills that sheet and the text, then calls
 * saveSources to write both files into its temporary folder. The timing loops read a source inside
 * the timing, pass its rows to the subclass's import, and remove what was stored untimed.
 * RunImportBenchmarks runs every registered benchmark under a QCoreApplication.
 */
#include "bench/support/import_bench.h"

#include "bench/support/peak_memory.h"
#include "core/gbk_text.h"
#include "core/import_text.h"
#include "core/large_buffers.h"
#include "platform/excel/workbook_reader.h"

#include <QCoreApplication>
#include <QFile>

ImportBenchFixture::ImportBenchFixture(const QString &sheetName, const QString &textHeader)
    : text(textHeader)
{
    module.OpenDatabases();
    book.addWorksheet(sheetName);
}

void ImportBenchFixture::saveSources(const QString &baseName)
{
    sheetPath = m_folder.filePath(baseName + QStringLiteral(".xlsx"));
    textPath = m_folder.filePath(baseName + QStringLiteral(".txt"));
    book.save(sheetPath);
    QFile file(textPath);
    // The text is written GBK-encoded. If the file cannot be opened, no text file is written.
    if (file.open(QIODevice::WriteOnly))
        file.write(*EncodeGbk(text));
}

void TimeSheetImport(benchmark::State &state, ImportBenchFixture &fixture, int columns)
{
    int stored = 0;
    for (auto _ : state) {
        QString error;
        // Opening and reading the workbook happen on every iteration, so they are part of the
        // timing.
        const auto workbook = excel::OpenWorkbook(fixture.sheetPath, &error);
        const std::optional<excel::SheetCells> cells = workbook->readSheet(0, &error);
        // Each row is given as its first `columns` cell texts.
        stored = fixture.import(cells->rowCount(), [&](int row) {
            QStringList fields;
            for (int column = 0; column < columns; ++column)
                fields.append(cells->text(row, column));
            return fields;
        });
        state.PauseTiming();
        fixture.removeImported();
        state.ResumeTiming();
    }
    state.counters["rows"] = stored;
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

void TimeTextImport(benchmark::State &state, ImportBenchFixture &fixture)
{
    int stored = 0;
    for (auto _ : state) {
        QFile file(fixture.textPath);
        // A missing file ends the loop.
        if (!file.open(QIODevice::ReadOnly))
            break;
        // Read as the text wizards read.
        const QStringList lines = ReadImportText(file.readAll()).lines;
        stored = fixture.import(static_cast<int>(lines.size()), [&](int row) {
            // Keeping empty parts leaves every field at its column position, even when it is empty
            // or trailing.
            return lines[row].split(u',', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        });
        state.PauseTiming();
        fixture.removeImported();
        state.ResumeTiming();
    }
    state.counters["rows"] = stored;
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}

int RunImportBenchmarks(int argc, char **argv)
{
    // Called before the QCoreApplication is made.
    ReturnLargeBuffersToTheSystem();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
