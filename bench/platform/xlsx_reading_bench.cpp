// Reading .xlsx books at the bound of what a reading keeps, as the imports do (the workbook,
// then its first sheet): texts of a cell's most characters (32,767), inline in the sheet or
// shared, alone or beside half a million numbers, just under the bound and just over it, and
// millions of texts of 16 characters (the shortest not kept in the cells' pool). The
// counters are the reading's processor time and the program's peak resident memory while it
// reads (the peak starts again before each reading); run one case at a time
// (--benchmark_filter) for a peak of its own. Ordinary member lists are read beside them, for
// the time of an everyday import.
#include "bench/support/peak_memory.h"
#include "platform/excel/workbook_reader.h"
#include "tests/support/xlsx_contents.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

constexpr int TextLength = 32767;
constexpr int NumbersPerRow = 256;

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Texts to a row: 16 of a cell's most characters, 256 shorter ones.
int PerRow(int length)
{
    return length > 1000 ? 16 : 256;
}

// A text of `length` characters, its own for each index.
QByteArray LongText(int index, int length)
{
    QByteArray text = QByteArray::number(index) + ' ';
    text += QByteArray(length - text.size(), static_cast<char>('a' + index % 26));
    return text;
}

// The parts of a book of one sheet "Sheet1" holding `sheet`, without shared strings.
QList<std::pair<QString, QByteArray>> OneSheetParts(const QByteArray &sheet)
{
    return {
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
         "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
}

// `texts` texts of `length` characters, inline or shared, then `numbers` whole numbers.
QString Book(int texts, int length, bool shared, int numbers)
{
    const QString fileName = Folder().filePath(QStringLiteral("%1x%4-%2-%3.xlsx")
                                                   .arg(texts)
                                                   .arg(shared ? "shared" : "inline")
                                                   .arg(numbers)
                                                   .arg(length));
    if (QFile::exists(fileName))
        return fileName;
    QByteArray strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>";
    // Texts and numbers go row after row, the numbers 256 to a row.
    int left = numbers;
    const int perRow = PerRow(length);
    for (int row = 1, text = 0; text < texts || left > 0; ++row) {
        sheet += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int column = 0; column < perRow && text < texts; ++column, ++text) {
            if (shared) {
                strings += "<si><t>" + LongText(text, length) + "</t></si>";
                sheet += "<c t=\"s\"><v>" + QByteArray::number(text) + "</v></c>";
            } else {
                sheet +=
                    "<c t=\"inlineStr\"><is><t>" + LongText(text, length) + "</t></is></c>";
            }
        }
        for (int column = 0; column < NumbersPerRow && left > 0 && text >= texts;
             ++column, --left)
            sheet += "<c><v>" + QByteArray::number(row * 1000 + column) + "</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    QList<std::pair<QString, QByteArray>> parts = OneSheetParts(sheet);
    if (shared)
        parts.append({QStringLiteral("xl/sharedStrings.xml"), strings});
    if (!WriteXlsx(fileName, parts))
        return QString();
    return fileName;
}

// Arguments: the texts, their length, whether they are shared, the numbers, and whether the
// book reads (else it is refused as too large).
void ReadBookAtTheBound(benchmark::State &state)
{
    const int texts = static_cast<int>(state.range(0));
    const int length = static_cast<int>(state.range(1));
    const bool shared = state.range(2) != 0;
    const int numbers = static_cast<int>(state.range(3));
    const bool reads = state.range(4) != 0;
    const QString fileName = Book(texts, length, shared, numbers);
    if (fileName.isEmpty()) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    double peak = 0;
    double processor = 0;
    for (auto _ : state) {
        StartPeakAgain();
        const double before = ProcessorSeconds(RUSAGE_SELF);
        QString error;
        std::optional<excel::SheetCells> cells;
        if (const auto workbook = excel::OpenWorkbook(fileName, &error))
            cells = workbook->readSheet(0, &error);
        processor += ProcessorSeconds(RUSAGE_SELF) - before;
        peak = std::max(peak, StatusMebibytes("VmHWM") * 1024 * 1024);
        const int perRow = PerRow(length);
        if (reads != cells.has_value()
            || (cells && cells->text((texts - 1) / perRow, (texts - 1) % perRow).size() != length)
            || (!cells && !error.contains(QStringLiteral("太大")))) {
            state.SkipWithError(("not as expected: " + error.toStdString()).c_str());
            break;
        }
    }
    state.counters["cpu_s"] = benchmark::Counter(processor, benchmark::Counter::kAvgIterations);
    state.counters["peak_mb"] = peak / 1e6;
}
BENCHMARK(ReadBookAtTheBound)
    ->ArgNames({"texts", "length", "shared", "numbers", "reads"})
    ->Args({6137, TextLength, 0, 0, 1})
    ->Args({6000, TextLength, 0, 558064, 1})
    ->Args({6138, TextLength, 0, 0, 0})
    ->Args({6131, TextLength, 1, 0, 1})
    ->Args({6000, TextLength, 1, 558064, 1})
    ->Args({6138, TextLength, 1, 0, 0})
    ->Args({3800000, 16, 0, 0, 1})
    ->Args({2400000, 16, 1, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// An ordinary member list of `rows` rows as office suites write it: card numbers and names as
// shared strings, phones, points and sums as numbers, the page set-up after the sheet data.
QString MemberList(int rows)
{
    const QString fileName = Folder().filePath(QStringLiteral("members-%1.xlsx").arg(rows));
    if (QFile::exists(fileName))
        return fileName;
    QByteArray strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1:E" + QByteArray::number(rows) + "\"/><sheetData>";
    for (int row = 1; row <= rows; ++row) {
        const QByteArray number = QByteArray::number(row);
        strings += "<si><t>" + QByteArray::number(8800000000LL + row) + "</t></si><si><t>会员"
            + number + "</t></si>";
        sheet += "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"s\"><v>"
            + QByteArray::number(2 * row - 2) + "</v></c><c r=\"B" + number + "\" t=\"s\"><v>"
            + QByteArray::number(2 * row - 1) + "</v></c><c r=\"C" + number + "\"><v>"
            + QByteArray::number(13900000000LL + row) + "</v></c><c r=\"D" + number + "\"><v>"
            + QByteArray::number(row % 5000) + "</v></c><c r=\"E" + number + "\"><v>"
            + QByteArray::number(row * 1.25) + "</v></c></row>";
    }
    sheet += "</sheetData><pageMargins left=\"0.7875\" right=\"0.7875\" top=\"1.05\" "
             "bottom=\"1.05\" header=\"0.7875\" footer=\"0.7875\"/><pageSetup paperSize=\"9\"/>"
             "</worksheet>";
    strings += "</sst>";
    QList<std::pair<QString, QByteArray>> parts = OneSheetParts(sheet);
    parts.append({QStringLiteral("xl/sharedStrings.xml"), strings});
    return WriteXlsx(fileName, parts) ? fileName : QString();
}

// An ordinary sheet read as the member import reads it: the workbook, then its sheet. The
// argument is its rows.
void ReadOrdinarySheet(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString fileName = MemberList(rows);
    if (fileName.isEmpty()) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : state) {
        QString error;
        std::optional<excel::SheetCells> cells;
        if (const auto workbook = excel::OpenWorkbook(fileName, &error))
            cells = workbook->readSheet(0, &error);
        if (!cells || cells->rowCount() != rows) {
            state.SkipWithError(("not as expected: " + error.toStdString()).c_str());
            break;
        }
    }
}
BENCHMARK(ReadOrdinarySheet)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
