#pragma once

#include "bench/data/large_account.h"
#include "data/TdmSMS.h"
#include "platform/excel/xlsx_workbook.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// The source row at an index, as a list of cell texts.
using ImportRowAt = std::function<QStringList(int)>;

// What an import benchmark sets up once: a large account with its open data module, and the
// same rows written as an .xlsx sheet and as a GBK text file. Row 0 is the header line of the
// text file (the sheet leaves row 0 empty).
class ImportBenchFixture {
public:
    ImportBenchFixture(const QString &sheetName, const QString &textHeader);
    virtual ~ImportBenchFixture() = default;

    // Stores rows 1 to rows - 1 of a source as the import wizards do; returns how many were
    // stored.
    virtual int import(int rows, const ImportRowAt &rowAt) = 0;
    // Removes what import stored, so the next run starts from the same account.
    virtual void removeImported() = 0;

    LargeAccount account;
    TdmSMS module;
    QString sheetPath;
    QString textPath;

protected:
    // Writes the sources as baseName.xlsx and baseName.txt.
    void saveSources(const QString &baseName);

    excel::XlsxWorkbook book;
    QString text;

private:
    QTemporaryDir m_folder;
};

// One timed run per iteration: opening and reading the sheet, then importing its rows; what
// was stored is removed outside the timing.
void TimeSheetImport(benchmark::State &state, ImportBenchFixture &fixture, int columns);
// The same from the text file: reading and decoding it, splitting the lines, importing.
void TimeTextImport(benchmark::State &state, ImportBenchFixture &fixture);

// Runs the registered benchmarks inside a Qt core application.
int RunImportBenchmarks(int argc, char **argv);
