#include "platform/excel/reader_process.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_reader_parts.h"
#include "platform/excel/xls_older_records.h"
#include "platform/excel/xls_records.h"
#include "tests/support/hang_guard.h"
#include "tests/support/xls_writing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;
using excel::OpenWorkbook;

const QString Formulas = QStringLiteral(TELVORO_EXCEL_TEST_DATA "/formulas.xls");
const QString Members = QStringLiteral(TELVORO_EXCEL_TEST_DATA "/../../customers/data/members.xls");

QByteArray Contents(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

QString Write(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString fileName = folder.filePath(name);
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return fileName;
}

// Every sheet of a workbook as texts, or the error that refused it.
struct Reading {
    QList<QList<QStringList>> sheets;
    QString error;
};

Reading Read(const QString &fileName)
{
    Reading reading;
    const auto reader = OpenWorkbook(fileName, &reading.error);
    for (int index = 0; reader && index < reader->sheetNames().size(); ++index) {
        const std::optional<excel::SheetCells> cells = reader->readSheet(index, &reading.error);
        if (!cells)
            return {{}, reading.error};
        QList<QStringList> rows;
        for (int row = 0; row < cells->rowCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < cells->columnCount(); ++column)
                texts.append(cells->text(row, column));
            rows.append(texts);
        }
        reading.sheets.append(rows);
    }
    return reading;
}

// The offset of the record of the type whose data starts with the bytes.
qsizetype RecordOffset(const QByteArray &file, quint16 type, const QByteArray &start)
{
    for (qsizetype at = file.indexOf(start); at >= 4; at = file.indexOf(start, at + 1)) {
        if (static_cast<quint8>(file[at - 4]) == (type & 0xFF)
            && static_cast<quint8>(file[at - 3]) == type >> 8)
            return at - 4;
    }
    ADD_FAILURE() << "no record " << type;
    return 0;
}

// Row 1, column 4 of the formula sheet: its FORMULA record and the STRING record after it.
const QByteArray TextFormulaCell("\x01\x00\x04\x00", 4);
const QByteArray TextResult("\x03\x00\x01", 3); // 3 characters of two bytes: "苹果好"

TEST(XlsFormulaCellsTest, StoredResultsReadAsShownAndAsTheXlsxReadsThem)
{
    const Reading xls = Read(Formulas);
    const Reading xlsx = Read(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/formulas.xlsx"));
    ASSERT_EQ(xls.sheets.size(), 1) << xls.error.toStdString();
    ASSERT_EQ(xlsx.sheets.size(), 1) << xlsx.error.toStdString();
    const QList<QStringList> expected = {
        {"品名", "单价", "数量", "金额", "说明", "日期", "贵", "错误", "空"},
        {"苹果", "12", "7", "84", "苹果好", "2024-01-15", "TRUE", "", ""},
        {"6901234567890", "0.1", "0.2", "0.3", "条码6901234567890", "1990-05-06", "FALSE", "",
         "13800138000"},
    };
    EXPECT_EQ(xls.sheets[0], expected);
    // Error results ("#DIV/0!", "#N/A") read as empty in both formats.
    EXPECT_EQ(xlsx.sheets[0], expected);
    // The same records in a stream short enough for the compound file's mini stream.
    EXPECT_EQ(Read(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/formulas_small.xls")).sheets,
              xls.sheets);
}

// The text one cell of a workbook written by the writer reads as, or the error that refused it.
QString CellOf(const XlsWriting &book, int row, int column)
{
    QTemporaryDir folder;
    const Reading reading = Read(Write(folder, QStringLiteral("单元格.xls"), book.bytes()));
    if (reading.sheets.size() != 1)
        return reading.error;
    return reading.sheets[0].value(row).value(column);
}

TEST(XlsCellValuesTest, TheFilesFormatCodesAndDateSystemDecideHowANumberReads)
{
    const QString none; // no FORMAT record: the id's built-in meaning
    const double quarterPastNine = (9 * 60 + 15) / 1440.0;
    const struct {
        const char *name;
        int formatId;
        QString code;
        bool from1904;
        double value;
        const char *text;
    } cases[] = {
        // Ids of built-in date formats that the file gives codes of its own.
        {"price", 52, QStringLiteral("#,##0.00"), false, 42, "42"},
        {"ratio", 52, QStringLiteral("0.0000"), false, 0.9083, "0.9083"},
        {"a writer's own id", 50, QStringLiteral("0.00%"), false, 0.25, "0.25"},
        {"1904 number", 52, QStringLiteral("#,##0.00"), true, -1234567.891, "-1234567.891"},
        {"redefined", 14, QStringLiteral("0.00"), false, 45306, "45306"},
        {"code with a date", 57, QStringLiteral("yyyy\"年\"m\"月\""), false, 45306,
         "2024-01-15"},
        {"custom date", 176, QStringLiteral("yyyy-mm-dd"), false, 45306, "2024-01-15"},
        // Ids the file gives no code keep their built-in meaning.
        {"built-in date", 14, none, false, 45306, "2024-01-15"},
        {"built-in Chinese date", 31, none, false, 45306, "2024-01-15"},
        {"built-in Chinese time", 55, none, false, quarterPastNine, "09:15:00"},
        // The 1904 date system: dates move, times of day stay.
        {"1904 date", 14, none, true, 43844, "2024-01-15"},
        {"1904 date and time", 22, none, true, 1.5, "1904-01-02 12:00:00"},
        {"1904 time", 20, none, true, quarterPastNine, "09:15:00"},
        {"1904 time, own code", 180, QStringLiteral("hh:mm:ss"), true, quarterPastNine,
         "09:15:00"},
    };
    for (const auto &item : cases) {
        XlsWriting book(QStringLiteral("格式"));
        if (item.from1904)
            book.from1904();
        const int style = book.style(item.formatId, item.code);
        book.number(0, 0, item.value, style);
        // The stored result of a formula reads as the number it is.
        book.formula(0, 1, item.value, style);
        EXPECT_EQ(CellOf(book, 0, 0).toStdString(), item.text) << item.name;
        EXPECT_EQ(CellOf(book, 0, 1).toStdString(), item.text) << item.name << " (formula)";
    }
}

TEST(XlsCellValuesTest, BooleansAndOlderFormulaRecordsReadAsTheXlsxReadsThem)
{
    // The Boolean column of the formula sheet, read from the .xlsx.
    const QList<QStringList> xlsx =
        Read(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/formulas.xlsx")).sheets.value(0);
    const QString xlsxTrue = xlsx.value(1).value(6);
    const QString xlsxFalse = xlsx.value(2).value(6);
    ASSERT_EQ(xlsxTrue, QStringLiteral("TRUE"));
    ASSERT_EQ(xlsxFalse, QStringLiteral("FALSE"));
    XlsWriting book(QStringLiteral("混合"));
    book.boolean(0, 0, true);
    book.boolean(1, 0, false);
    book.formula(0, 1, true);
    book.formula(1, 1, false);
    // FORMULA records of the Excel 4.0 type, as some writers leave them in Excel 97 files.
    book.formula(0, 2, 84, 15, 0x0406);
    book.formula(1, 2, 45306, book.style(14), 0x0406);
    QTemporaryDir folder;
    const Reading reading = Read(Write(folder, QStringLiteral("混合.xls"), book.bytes()));
    ASSERT_EQ(reading.sheets.size(), 1) << reading.error.toStdString();
    const QList<QStringList> expected = {
        {xlsxTrue, xlsxTrue, "84"},
        {xlsxFalse, xlsxFalse, "2024-01-15"},
    };
    EXPECT_EQ(reading.sheets[0], expected);
}

TEST(XlsOddRecordsTest, AnOddRecordIsReadAroundAndTheOtherCellsKept)
{
    // An empty LABEL of 8 bytes, without the flags byte of its text (as Excel writes it).
    XlsWriting emptyLabel(QStringLiteral("标签"));
    emptyLabel.text(0, 0, QStringLiteral("名称"));
    emptyLabel.record(0x0204, QByteArray("\x01\x00\x00\x00\x0F\x00\x00\x00", 8));
    emptyLabel.number(2, 0, 7);
    // The shared strings split across records with an empty CONTINUE before each part.
    const QString longText = QString(3000, u'长') + QStringLiteral("尾");
    const QStringList sharedColumn = {"名称", longText, longText + "二", QString(9000, u'a'), "末"};
    XlsWriting emptyContinues(QStringLiteral("共享"));
    emptyContinues.emptyContinuesInStrings();
    // A stray byte after the last whole character of a record that a text is split after: the
    // text goes on after the flags of the next record.
    XlsWriting strayBytes(QStringLiteral("共享"));
    strayBytes.strayBytesInStrings();
    XlsWriting strayBytesAndEmptyContinues(QStringLiteral("共享"));
    strayBytesAndEmptyContinues.strayBytesInStrings();
    strayBytesAndEmptyContinues.emptyContinuesInStrings();
    for (XlsWriting *book : {&emptyContinues, &strayBytes, &strayBytesAndEmptyContinues}) {
        for (int row = 0; row < sharedColumn.size(); ++row)
            book->text(row, 0, sharedColumn[row]);
    }

    const struct {
        const char *name;
        const XlsWriting &book;
        QStringList column;
    } cases[] = {
        {"empty label", emptyLabel, {"名称", "", "7"}},
        {"empty continues", emptyContinues, sharedColumn},
        {"stray bytes", strayBytes, sharedColumn},
        {"stray bytes and empty continues", strayBytesAndEmptyContinues, sharedColumn},
    };
    QTemporaryDir folder;
    for (const auto &item : cases) {
        const Reading reading =
            Read(Write(folder, QString::fromUtf8(item.name) + ".xls", item.book.bytes()));
        EXPECT_EQ(reading.sheets.size(), 1) << item.name << reading.error.toStdString();
        if (reading.sheets.size() != 1)
            continue;
        QStringList column;
        for (const QStringList &row : reading.sheets[0])
            column.append(row.value(0));
        EXPECT_EQ(column, item.column) << item.name;
    }
}

const QString DamagedText = QStringLiteral("Excel文件已损坏或已加密，无法读取：");

// The file's own workbook is the stream of that name among the root storage's entries; an
// embedded object's storage holds a workbook of its own.
TEST(XlsCompoundFileTest, TheRootStoragesOwnWorkbookIsRead)
{
    OlderXlsWriting excel95(OlderXlsWriting::Version::Excel5);
    excel95.codePage(936);
    excel95.label(0, 0, "\xD5\xC5\xC8\xFD"); // 张三 in GBK
    XlsWriting excel97(QStringLiteral("会员"));
    excel97.text(0, 0, QStringLiteral("李四"));
    XlsWriting embedded(QStringLiteral("嵌入"));
    embedded.text(0, 0, QStringLiteral("嵌入的"));
    const QByteArray book = StreamOf(excel95.bytes());
    const QByteArray workbook = StreamOf(excel97.bytes());
    const CompoundEntry object{QStringLiteral("MBD00A1B2C3"), {},
                               {{QStringLiteral("Workbook"), StreamOf(embedded.bytes()), {}}}};
    const CompoundEntry other{QStringLiteral("\x05SummaryInformation"), QByteArray(4096, '\0'), {}};
    const CompoundEntry another{QStringLiteral("\x05DocumentSummaryInformation"),
                                QByteArray(4096, '\0'), {}};

    const QList<QList<QStringList>> own95 = {{{"张三"}}};
    const QList<QList<QStringList>> own97 = {{{"李四"}}};
    const struct {
        const char *name;
        std::vector<CompoundEntry> root;
        QList<QList<QStringList>> sheets; // none: refused as damaged
    } cases[] = {
        // The embedded object's entries come first in the directory.
        {"excel95", {{QStringLiteral("Book"), book, {}}, object}, own95},
        {"excel95-after", {object, {QStringLiteral("Book"), book, {}}, other}, own95},
        {"excel97", {object, other, {QStringLiteral("Workbook"), workbook, {}}}, own97},
        {"excel97-left", {object, {QStringLiteral("Workbook"), workbook, {}}, other, another},
         own97},
        // Both at the root (a file saved over by another version): the later version's.
        {"both", {{QStringLiteral("Book"), book, {}}, {QStringLiteral("Workbook"), workbook, {}}},
         own97},
        // Only the embedded object holds a workbook.
        {"embedded-only", {object, other}, {}},
    };
    QTemporaryDir folder;
    for (const auto &item : cases) {
        const QString name = QString::fromLatin1(item.name) + QStringLiteral(".xls");
        const Reading reading = Read(Write(folder, name, CompoundFileOf(item.root)));
        EXPECT_EQ(reading.sheets, item.sheets) << item.name;
        EXPECT_EQ(reading.error, item.sheets.isEmpty() ? DamagedText + name : QString())
            << item.name;
    }
}

// A file cut short in its last sector reads when its workbook's records end before the
// missing bytes; a workbook whose records run into them is damaged. The workbook stream, in
// the file's sectors or in the mini stream, ends the file.
TEST(XlsCompoundFileTest, AFileCutShortInItsLastSectorReadsWhatIsThere)
{
    XlsWriting small(QStringLiteral("价格"));
    small.text(0, 0, QStringLiteral("苹果"));
    small.number(0, 1, 12.5);
    XlsWriting large(QStringLiteral("价格"));
    for (int row = 0; row < 300; ++row)
        large.number(row, 0, row);
    const QByteArray records = small.workbookStream();
    // Zeros after the records, as a writer pads a stream.
    const QByteArray padded = records + QByteArray(4096 - records.size(), '\0');
    const QByteArray trailing = records + QByteArray(200, '\0');
    const QByteArray full = large.workbookStream();
    ASSERT_GE(full.size(), 4096);

    const struct {
        const char *name;
        QByteArray stream;
        qsizetype kept; // the stream's bytes left in the file
        const char *firstCell; // null: refused as damaged
    } cases[] = {
        {"padding-cut", padded, padded.size() - 11, "苹果"},
        {"padding-all-but-one", padded, padded.size() - 511, "苹果"},
        {"whole", full, full.size(), "0"},
        {"end-of-sheet-cut", full, full.size() - 2, nullptr},
        {"records-cut", full, full.size() - 8, nullptr},
        {"mini-padding-cut", trailing, trailing.size() - 11, "苹果"},
        {"mini-records-whole", records, records.size(), "苹果"},
        {"mini-records-cut", records, records.size() - 2, nullptr},
    };
    QTemporaryDir folder;
    for (const auto &item : cases) {
        QByteArray file = CompoundFileOf({{QStringLiteral("Workbook"), item.stream, {}}});
        // The stream's sectors end the file; the cut lies in the last of them.
        const qsizetype sectors = (item.stream.size() + 511) / 512;
        ASSERT_GT(item.kept, (sectors - 1) * 512) << item.name;
        file.chop(sectors * 512 - item.kept);
        const QString name = QString::fromLatin1(item.name) + QStringLiteral(".xls");
        const Reading reading = Read(Write(folder, name, file));
        if (!item.firstCell) {
            EXPECT_EQ(reading.error, DamagedText + name) << item.name;
            continue;
        }
        EXPECT_EQ(reading.sheets.size(), 1) << item.name << reading.error.toStdString();
        if (reading.sheets.size() != 1)
            continue;
        EXPECT_EQ(reading.sheets[0].value(0).value(0), QString::fromUtf8(item.firstCell))
            << item.name;
        if (item.stream == full)
            EXPECT_EQ(reading.sheets[0].size(), 300) << item.name;
        else
            EXPECT_EQ(reading.sheets[0].value(0).value(1), QStringLiteral("12.5")) << item.name;
    }
}

// A text holds up to 65,535 characters (its count has 16 bits), past a cell's 32,767 of
// Excel: it is read whole, in the shared strings, a LABEL and a formula's STRING result.
TEST(XlsLongTextsTest, ATextIsReadWholeUpToTheFormatsBound)
{
    // A record of the sheet with the text after its head, in CONTINUE records past the first
    // one's 8,224 bytes (each with its flags byte); characters of two bytes where wide.
    const auto continued = [](XlsWriting &book, quint16 type, const QByteArray &head,
                              const QString &text, bool wide) {
        QByteArray data = head;
        data.append(static_cast<char>(text.size() & 0xFF));
        data.append(static_cast<char>(text.size() >> 8));
        data.append(wide ? '\x01' : '\x00');
        for (QChar character : text) {
            if (data.size() + (wide ? 2 : 1) > 8224) {
                book.record(type, data);
                type = 0x003C;
                data = QByteArray(1, wide ? '\x01' : '\x00');
            }
            data.append(static_cast<char>(character.unicode() & 0xFF));
            if (wide)
                data.append(static_cast<char>(character.unicode() >> 8));
        }
        book.record(type, data);
    };
    const QString longest = QString(65534, u'长') + QStringLiteral("尾");
    const QString javaTest = QString(32769, u'a') + QStringLiteral("z");
    const QString label = QString(40000, u'b');
    const QString result = QStringLiteral("结果") + QString(39998, u'c');
    XlsWriting book(QStringLiteral("长文本"));
    book.text(0, 0, longest);
    book.text(1, 0, javaTest);
    continued(book, 0x0204, QByteArray("\x02\x00\x00\x00\x0F\x00", 6), label, false);
    // A formula with a text result (its STRING record follows).
    book.record(0x0006, QByteArray("\x03\x00\x00\x00\x0F\x00"
                                   "\x00\x00\x00\x00\x00\x00\xFF\xFF"
                                   "\x00\x00\x00\x00\x00\x00\x03\x00\x1E\x01\x00",
                                   25));
    continued(book, 0x0207, QByteArray(), result, true);
    book.number(4, 0, 7);

    QTemporaryDir folder;
    const Reading reading = Read(Write(folder, QStringLiteral("长文本.xls"), book.bytes()));
    ASSERT_EQ(reading.sheets.size(), 1) << reading.error.toStdString();
    QStringList column;
    for (const QStringList &row : reading.sheets[0])
        column.append(row.value(0));
    EXPECT_EQ(column, QStringList({longest, javaTest, label, result, "7"}));
}

TEST(XlsHostileFilesTest, DamagedFilesAreRefusedOrReadNeverCrashing)
{
    QTemporaryDir folder;
    const QByteArray members = Contents(Members);
    const QByteArray formulas = Contents(Formulas);
    ASSERT_EQ(members.size(), 5632);
    ASSERT_EQ(static_cast<quint8>(members[1990]), 0x02);

    QByteArray flipped = members;
    flipped[1990] = static_cast<char>(0xF5);
    // 256 bytes of 0xFF over the first sheet's cells: the .xls library read two empty sheets.
    QByteArray block = members;
    block.replace(2048, 256, QByteArray(256, static_cast<char>(0xFF)));
    const qsizetype formula = RecordOffset(formulas, 0x0006, TextFormulaCell);
    const qsizetype string = RecordOffset(formulas, 0x0207, TextResult);
    QByteArray longFormula = formulas;
    longFormula[formula + 2] = static_cast<char>(0xF0);
    longFormula[formula + 3] = static_cast<char>(0x7F);
    QByteArray shortFormula = formulas;
    shortFormula[formula + 2] = 6; // the rest of the record reads as records of no meaning
    QByteArray longString = formulas;
    longString[string + 4] = static_cast<char>(0xFF); // more characters than the record holds
    longString[string + 5] = static_cast<char>(0x7F);
    QByteArray oddResult = formulas;
    oddResult[formula + 4 + 6] = 0x55; // no result type of the format

    const struct {
        const char *name;
        QByteArray bytes;
        // Empty: refused as damaged; otherwise the text the damaged formula cell reads as.
        const char *cell;
    } cases[] = {
        {"一字节.xls", flipped, nullptr},
        {"ff块.xls", block, nullptr},
        {"long-formula.xls", longFormula, nullptr},
        {"short-formula.xls", shortFormula, nullptr},
        {"long-string.xls", longString, ""},
        {"odd-result.xls", oddResult, ""},
    };
    for (const auto &item : cases) {
        const QString name = QString::fromUtf8(item.name);
        const Reading reading = Read(Write(folder, name, item.bytes));
        if (!item.cell) {
            EXPECT_TRUE(reading.sheets.isEmpty()) << item.name;
            EXPECT_EQ(reading.error, DamagedText + name)
                << item.name;
            continue;
        }
        ASSERT_EQ(reading.sheets.size(), 1) << item.name << reading.error.toStdString();
        EXPECT_EQ(reading.sheets[0].value(1).value(4), QString::fromUtf8(item.cell)) << item.name;
        EXPECT_EQ(reading.sheets[0].value(1).value(3), QStringLiteral("84")) << item.name;
    }
}

// Takes every cell and shared text of every sheet, as the reader program does.
void ReadEveryCell(std::string_view stream)
{
    struct Cells final : excel::xls::CellVisitor {
        explicit Cells(const excel::xls::Workbook &book) : workbook(book) {}
        void number(std::uint16_t, std::uint16_t, double) override {}
        void date(std::uint16_t, std::uint16_t, double) override {}
        void sharedText(std::uint16_t, std::uint16_t, std::uint32_t index) override
        {
            std::string text;
            workbook.sharedText(index, text);
        }
        void text(std::uint16_t, std::uint16_t, std::string_view) override {}
        void boolean(std::uint16_t, std::uint16_t, bool) override {}
        const excel::xls::Workbook &workbook;
    };
    excel::xls::ReadWorksheets(stream);
    const std::optional<excel::xls::Workbook> workbook = excel::xls::Workbook::Open(stream);
    if (!workbook)
        return;
    Cells cells(*workbook);
    for (std::size_t sheet = 0; sheet < workbook->sheetNames().size(); ++sheet)
        workbook->readCells(sheet, cells);
}

// Our own record reading runs here, in this process, so that the sanitizer build checks it;
// the whole reading runs through the reader program.
TEST(XlsHostileFilesTest, EveryOneByteChangeEndsInAReadingOrARefusal)
{
    QTemporaryDir folder;
    const QByteArray members = Contents(Members);
    ASSERT_FALSE(members.isEmpty());
    std::mt19937 random(20261214);
    std::uniform_int_distribution<qsizetype> offsets(0, members.size() - 1);
    std::uniform_int_distribution<int> values(1, 255);
    for (int round = 0; round < 300; ++round) {
        QByteArray changed = members;
        // The first change is one that crashed the .xls library.
        const qsizetype offset = round == 0 ? 1990 : offsets(random);
        changed[offset] = static_cast<char>(round == 0 ? 0xF5 : members[offset] ^ values(random));
        const std::optional<std::string> stream =
            excel::xls::WorkbookStream(std::string_view(changed.constData(), changed.size()));
        if (stream)
            ReadEveryCell(*stream);
        const QString name = QStringLiteral("changed-%1.xls").arg(offset);
        const Reading reading = Read(Write(folder, name, changed));
        EXPECT_TRUE(!reading.sheets.isEmpty() || reading.error.endsWith(name))
            << offset << " " << reading.error.toStdString();
    }
}

TEST(ReaderProcessTest, OnlyACleanEndGivesTheOutput)
{
    // Only the sleeper runs into its time; the others end by themselves, however busy the
    // machine, within the hang guard.
    const struct {
        const char *script;
        std::chrono::milliseconds time;
        std::optional<QByteArray> output;
    } cases[] = {
        {"printf abc", HangGuard, QByteArray("abc")},
        {"printf abc; exit 3", HangGuard, std::nullopt},
        {"printf abc; kill -SEGV $$", HangGuard, std::nullopt},
        {"exec sleep 60", 2s, std::nullopt},
        {"exec yes", HangGuard, std::nullopt},
    };
    for (const auto &item : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(excel::RunReaderProcess(QStringLiteral("/bin/sh"),
                                          {QStringLiteral("-c"), QString::fromUtf8(item.script)},
                                          1 << 20, item.time),
                  item.output)
            << item.script;
        // Stopped at its time or its output's limit, not when the sleep ends: 30 s is far
        // above either on any machine and still short of the sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << item.script;
    }
    EXPECT_FALSE(excel::RunReaderProcess(QStringLiteral("/nonexistent/reader"), {}, 1 << 20, 2s));
}

// Every bound of the reading, reached: each is told as what it is, never as damage.
TEST(XlsReadingBounds, ABoundReachedIsToldAsWhatItIsNotAsDamage)
{
    QTemporaryDir folder;
    XlsWriting numbers(QStringLiteral("号码"));
    for (int row = 0; row < 2000; ++row)
        numbers.number(row, 0, 13800000000.0 + row);
    const QString numbersFile = Write(folder, QStringLiteral("号码.xls"), numbers.bytes());

    const struct {
        const char *name;
        QString fileName;
        std::optional<excel::XlsBudget> budget;
        const char *refusal;
    } cases[] = {
        // The reading runs past its time.
        {"time", numbersFile, excel::XlsBudget{1 << 20, 0ms}, "Excel文件读取超时，无法读取：号码.xls"},
        // The reader writes more than its output may hold (the names fit, the cells do not).
        {"output", numbersFile, excel::XlsBudget{1024, 20s}, "Excel文件的内容太大，无法读取：号码.xls"},
    };
    for (const auto &item : cases) {
        QString error;
        std::optional<excel::SheetCells> cells;
        if (const auto reader = excel::OpenXls(item.fileName, &error, item.budget))
            cells = reader->readSheet(0, &error);
        EXPECT_FALSE(cells) << item.name;
        EXPECT_EQ(error, QString::fromUtf8(item.refusal)) << item.name;
    }
    // With the default budget the numbers read.
    EXPECT_EQ(Read(numbersFile).sheets.value(0).value(1999).value(0), QStringLiteral("13800001999"));
}

TEST(ReaderProcessTest, EachEndIsToldApart)
{
    using excel::ReaderEnd;
    const struct {
        const char *script;
        ReaderEnd end;
    } cases[] = {
        {"printf abc", ReaderEnd::Done},
        {"exit 2", ReaderEnd::Failed},
        {"kill -SEGV $$", ReaderEnd::Failed},
        {"exit 3", ReaderEnd::TooLarge},
        {"exec yes", ReaderEnd::TooLarge},
        {"exec sleep 60", ReaderEnd::TimedOut},
        // Past its (soft) processor time the reader ends on SIGXCPU.
        {"ulimit -S -t 1; while :; do :; done", ReaderEnd::TimedOut},
    };
    for (const auto &item : cases) {
        EXPECT_EQ(excel::RunReaderProcess(QStringLiteral("/bin/sh"),
                                          {QStringLiteral("-c"), QString::fromUtf8(item.script)},
                                          1 << 20, 5s, [](QByteArrayView) { return true; }),
                  item.end)
            << item.script;
    }
}

} // namespace

namespace {

using Version = OlderXlsWriting::Version;

// A Boolean as the Excel 97 reading shows it (a formula's result in the fixture).
QString BooleanText(bool value)
{
    return Read(Formulas).sheets.value(0).value(value ? 1 : 2).value(6);
}

// Every kind of cell of the versions before Excel 97, in each version's own records.
TEST(OlderXlsTest, CellsOfEveryVersionReadAsTheyShow)
{
    QTemporaryDir folder;
    const QList<QStringList> expected = {
        {"名称", "42.5", "7", BooleanText(true)},
        {"84", "好", BooleanText(false), "2024-01-15"},
        {"24:00:00", "09:15:00", "2024-01-15 09:15:00", "1440:00"},
    };
    for (const Version version : {Version::Excel2, Version::Excel3, Version::Excel4,
                                  Version::Excel5}) {
        const int number = static_cast<int>(version);
        OlderXlsWriting sheet(version, "Sheet1");
        sheet.codePage(936);
        const int date = sheet.format("yyyy\\-mm\\-dd");
        const int elapsed = sheet.format("[h]:mm:ss");
        const int time = sheet.format("hh:mm");
        const int stamp = sheet.format("yyyy-mm-dd hh:mm");
        const int minutes = sheet.format("[mm]:ss");
        sheet.label(0, 0, "\xC3\xFB\xB3\xC6"); // 名称 in GBK
        sheet.number(0, 1, 42.5);
        if (version == Version::Excel2)
            sheet.integer(0, 2, 7);
        else
            sheet.rk(0, 2, 7);
        sheet.boolean(0, 3, true);
        sheet.formulaNumber(1, 0, 84);
        sheet.formulaText(1, 1, "\xBA\xC3"); // 好
        sheet.formulaBoolean(1, 2, false);
        sheet.formulaNumber(1, 3, 45306, date);
        sheet.number(2, 0, 1.0, elapsed);
        sheet.number(2, 1, 0.385416666666667, time);
        sheet.number(2, 2, 45306.385416666667, stamp);
        sheet.formulaNumber(2, 3, 1.0, minutes);
        const QString name = QStringLiteral("表%1.xls").arg(number);
        const Reading reading = Read(Write(folder, name, sheet.bytes()));
        ASSERT_EQ(reading.sheets.size(), 1) << number << " " << reading.error.toStdString();
        EXPECT_EQ(reading.sheets[0], expected) << number;
        // A worksheet of Excel 2.x to 4.0 has no name of its own: it is named as its file.
        const auto reader = OpenWorkbook(folder.filePath(name), nullptr);
        ASSERT_TRUE(reader) << number;
        EXPECT_EQ(reader->sheetNames(),
                  QStringList(version == Version::Excel5 ? QStringLiteral("Sheet1")
                                                         : QStringLiteral("表%1").arg(number)))
            << number;
    }
}

// Texts are bytes in the code page the workbook names; without one they are Windows-1252.
TEST(OlderXlsTest, TextsReadInTheCodePageTheWorkbookNames)
{
    QTemporaryDir folder;
    const struct {
        const char *name;
        Version version;
        std::optional<quint16> codePage;
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {"none", Version::Excel5, std::nullopt, "\xE9t\xE9 \x80", "été €"},
        {"windows-1252", Version::Excel5, 1252, "Gr\xF6\xDF" "e", "Größe"},
        {"mac-roman", Version::Excel5, 10000, "\x8Et\x8E \xA5", "été •"},
        {"gbk", Version::Excel5, 936, "\xC6\xBB\xB9\xFB", "苹果"},
        {"big5", Version::Excel5, 950, "\xC4\xAB\xAA\x47", "蘋果"},
        {"mac-roman-excel4", Version::Excel4, 32768, "\x8Et\x8E", "été"},
        {"none-excel2", Version::Excel2, std::nullopt, "\xE9t\xE9", "été"},
        {"gbk-one-character", Version::Excel5, 936, "\xBA\xC3", "好"},
        // A byte that means nothing in the code page.
        {"gbk-cut", Version::Excel3, 936, "\xC6\xBB\xB9", "苹\uFFFD"},
        // Code pages whose letters may still take a combining mark after them.
        {"vietnamese", Version::Excel5, 1258, "Hanoi", "Hanoi"},
        {"vietnamese-marks", Version::Excel5, 1258, "H\xE0 N\xF4\xF2i", "Hà Nội"},
        {"vietnamese-one-letter", Version::Excel5, 1258, "a", "a"},
        {"vietnamese-excel2", Version::Excel2, 1258, "Hue", "Hue"},
        {"vietnamese-undefined-byte", Version::Excel4, 1258, "ab\x8E" "c", "ab\uFFFDc"},
        {"hebrew", Version::Excel5, 1255, "\xF9\xEC\xE5\xED", "שלום"},
        {"hebrew-one-letter", Version::Excel3, 1255, "\xF9", "ש"},
    };
    for (const auto &item : cases) {
        OlderXlsWriting sheet(item.version, item.bytes);
        if (item.codePage)
            sheet.codePage(*item.codePage);
        sheet.label(0, 0, item.bytes);
        sheet.formulaText(0, 1, item.bytes);
        const QString name = QString::fromLatin1(item.name) + QStringLiteral(".xls");
        const QString fileName = Write(folder, name, sheet.bytes());
        const Reading reading = Read(fileName);
        ASSERT_EQ(reading.sheets.size(), 1) << item.name << " " << reading.error.toStdString();
        EXPECT_EQ(reading.sheets[0].value(0),
                  QStringList(2, QString::fromUtf8(item.text)))
            << item.name;
        if (item.version == Version::Excel5) {
            const auto reader = OpenWorkbook(fileName, nullptr);
            ASSERT_TRUE(reader) << item.name;
            EXPECT_EQ(reader->sheetNames(), QStringList(QString::fromUtf8(item.text)))
                << item.name;
        }
    }
}

// An Excel 95 workbook that names no code page has its texts in the character set of their
// fonts: a cell's text in its style's font, a sheet name in the default font (font 0). A
// CODEPAGE record still decides where there is one, and one too short to hold a code page
// names none.
TEST(OlderXlsTest, WithoutACodePageTheFontsCharacterSetsDecide)
{
    QTemporaryDir folder;
    // Универсальный in Windows-1251, 会员备注 in GBK, été in Windows-1252.
    const QByteArray cyrillic("\xD3\xED\xE8\xE2\xE5\xF0\xF1\xE0\xEB\xFC\xED\xFB\xE9");
    const QByteArray gbk("\xBB\xE1\xD4\xB1\xB1\xB8\xD7\xA2");
    const QByteArray latin("\xE9t\xE9");
    const struct {
        const char *name;
        std::optional<quint16> codePage;
        std::vector<quint8> fonts;
        int font; // of the cells' style; -1 for the default style, of font 0
        QByteArray bytes;
        const char *text;
        QByteArray sheetBytes;
        const char *sheetName;
        // A CODEPAGE record of these bytes, too few to name a code page.
        std::optional<QByteArray> shortCodePage = std::nullopt;
    } cases[] = {
        {"cyrillic", std::nullopt, std::vector<quint8>(11, 204), -1, cyrillic,
         "Универсальный", "\xCB\xE8\xF1\xF2\x31", "Лист1"},
        {"gb2312", std::nullopt, std::vector<quint8>(6, 134), -1, gbk, "会员备注", gbk,
         "会员备注"},
        {"big5", std::nullopt, {136}, -1, "\xC4\xAB\xAA\x47", "蘋果", "\xC4\xAB", "蘋"},
        {"greek-style", std::nullopt, {161, 161}, 1, "\xC5\xEB\xEB\xDC\xE4\xE1", "Ελλάδα",
         "\xC5\xEB", "Ελ"},
        // Fonts that differ: the style's font, the fifth record being font 5.
        {"gbk-in-font-5", std::nullopt, {0, 0, 0, 0, 134, 204}, 5, gbk, "会员备注", latin,
         "été"},
        {"cyrillic-in-font-6", std::nullopt, {134, 0, 0, 0, 134, 204}, 6, cyrillic,
         "Универсальный", gbk, "会员备注"},
        {"default-font-in-style", std::nullopt, {204, 134}, 0, cyrillic,
         "Универсальный", cyrillic, "Универсальный"},
        // Font 4 is never written, and a font past the last one: the default font's.
        {"font-4", std::nullopt, {204, 0, 0, 0, 134}, 4, cyrillic, "Универсальный",
         "\xCB\xE8\xF1\xF2\x31", "Лист1"},
        {"font-past-the-last", std::nullopt, {134, 0}, 9, gbk, "会员备注", gbk, "会员备注"},
        // Western sets, and a set of no code page: Windows-1252, as before.
        {"ansi", std::nullopt, {0, 1, 2}, 2, latin, "été", latin, "été"},
        {"oem", std::nullopt, {255}, -1, latin, "été", latin, "été"},
        // Mac Roman and Johab.
        {"mac-roman", std::nullopt, {77}, -1, "\x8Et\x8E", "été", "Caf\x8E", "Café"},
        {"johab", std::nullopt, {130, 130}, 1, "\xD0\x65\x8B\x69", "한글", "\xCE\x61\x31",
         "표1"},
        // A CODEPAGE record too short to name a code page is passed over.
        {"empty-code-page", std::nullopt, std::vector<quint8>(11, 204), -1, cyrillic,
         "Универсальный", "\xCB\xE8\xF1\xF2\x31", "Лист1", QByteArray()},
        {"one-byte-code-page", std::nullopt, {204, 134}, 1, gbk, "会员备注", cyrillic,
         "Универсальный", QByteArray("\xE3", 1)},
        // The workbook's own code page wins over its fonts.
        {"code-page-1252", 1252, {134, 134}, 1, latin, "été", latin, "été"},
        {"code-page-936", 936, {204, 204}, -1, gbk, "会员备注", gbk, "会员备注"},
    };
    for (const auto &item : cases) {
        OlderXlsWriting sheet(Version::Excel5, item.sheetBytes);
        if (item.codePage)
            sheet.codePage(*item.codePage);
        if (item.shortCodePage)
            sheet.codePageRecord(*item.shortCodePage);
        sheet.fonts(item.fonts);
        const int style = item.font < 0 ? 0 : sheet.fontStyle(item.font);
        sheet.label(0, 0, item.bytes, style);
        sheet.richLabel(0, 1, item.bytes, style);
        sheet.formulaText(0, 2, item.bytes, style);
        const QString fileName =
            Write(folder, QString::fromLatin1(item.name) + QStringLiteral(".xls"), sheet.bytes());
        const Reading reading = Read(fileName);
        ASSERT_EQ(reading.sheets.size(), 1) << item.name << " " << reading.error.toStdString();
        EXPECT_EQ(reading.sheets[0].value(0), QStringList(3, QString::fromUtf8(item.text)))
            << item.name;
        const auto reader = OpenWorkbook(fileName, nullptr);
        ASSERT_TRUE(reader) << item.name;
        EXPECT_EQ(reader->sheetNames(), QStringList(QString::fromUtf8(item.sheetName)))
            << item.name;
    }
}

// A text longer than a record holds goes on in CONTINUE records as plain bytes (Excel 5.0 and
// 95 have no flags byte there), a character of two bytes possibly split by their ends.
TEST(OlderXlsTest, ALongTextGoesOnInContinueRecords)
{
    QTemporaryDir folder;
    const QByteArray latin = QByteArray("Rue ").repeated(1000) + "fin";
    // The first record ends within a character of two bytes.
    const QByteArray gbk = "x" + QByteArray("\xC6\xBB").repeated(1500);
    const QString gbkText = "x" + QString::fromUtf8("苹").repeated(1500);
    const struct {
        const char *name;
        void (OlderXlsWriting::*write)(int, int, const QByteArray &, int);
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"label", &OlderXlsWriting::label, latin, QString::fromLatin1(latin)},
        {"label-gbk", &OlderXlsWriting::label, gbk, gbkText},
        {"rich-label", &OlderXlsWriting::richLabel, latin, QString::fromLatin1(latin)},
        {"rich-label-gbk", &OlderXlsWriting::richLabel, gbk, gbkText},
        {"formula-text", &OlderXlsWriting::formulaText, latin, QString::fromLatin1(latin)},
        {"formula-text-gbk", &OlderXlsWriting::formulaText, gbk, gbkText},
    };
    for (const auto &item : cases) {
        OlderXlsWriting sheet(Version::Excel5, "Sheet1");
        sheet.codePage(936);
        (sheet.*item.write)(0, 0, item.bytes, 0);
        sheet.number(0, 1, 7);
        sheet.label(1, 0, "\xBA\xC3");
        sheet.formulaText(1, 1, "ok");
        const QString name = QString::fromLatin1(item.name) + QStringLiteral(".xls");
        const Reading reading = Read(Write(folder, name, sheet.bytes()));
        ASSERT_EQ(reading.sheets.size(), 1) << item.name << " " << reading.error.toStdString();
        const QList<QStringList> expected = {{item.text, "7"}, {"好", "ok"}};
        EXPECT_EQ(reading.sheets[0], expected) << item.name;
    }
    // A text that runs on past its record with no CONTINUE after it stays damaged.
    OlderXlsWriting cut(Version::Excel5, "Sheet1");
    cut.label(0, 0, latin);
    QByteArray bytes = cut.bytes();
    const qsizetype continued = RecordOffset(bytes, 0x003C, latin.sliced(2072, 8));
    bytes[continued] = '\x00';
    const QString name = QStringLiteral("cut.xls");
    const Reading reading = Read(Write(folder, name, bytes));
    EXPECT_TRUE(reading.sheets.isEmpty());
    EXPECT_TRUE(reading.error.endsWith(name)) << reading.error.toStdString();
}

TEST(OlderXlsTest, DatesOfThe1904SystemAndTimesOfDay)
{
    QTemporaryDir folder;
    for (const Version version : {Version::Excel2, Version::Excel5}) {
        OlderXlsWriting sheet(version);
        sheet.dates1904();
        const int date = sheet.format("yyyy-mm-dd");
        const int time = sheet.format("hh:mm:ss");
        sheet.number(0, 0, 45306 - 1462, date);
        sheet.number(0, 1, 0.385416666666667, time);
        const Reading reading =
            Read(Write(folder, QStringLiteral("1904-%1.xls").arg(static_cast<int>(version)),
                       sheet.bytes()));
        ASSERT_EQ(reading.sheets.size(), 1) << reading.error.toStdString();
        EXPECT_EQ(reading.sheets[0].value(0), QStringList({"2024-01-15", "09:15:00"}));
    }
}

// An elapsed time shows the hours past a day's, in an Excel 97 workbook as in the older ones.
TEST(OlderXlsTest, ElapsedTimesReadAlikeInExcel97)
{
    QTemporaryDir folder;
    XlsWriting sheet(QStringLiteral("时长"));
    sheet.number(0, 0, 1.0, QStringLiteral("[h]:mm:ss"));
    sheet.number(0, 1, 1.5, QStringLiteral("[hh]:mm"));
    sheet.number(0, 2, 1.0, QStringLiteral("[mm]:ss"));
    sheet.number(0, 3, 2.0 / 86400, QStringLiteral("[ss]"));
    sheet.number(0, 4, -0.25, QStringLiteral("[h]:mm:ss"));
    // No time a clock shows: the number it is.
    sheet.number(0, 5, 1e12, QStringLiteral("[h]:mm:ss"));
    const Reading reading = Read(Write(folder, QStringLiteral("时长.xls"), sheet.bytes()));
    ASSERT_EQ(reading.sheets.size(), 1) << reading.error.toStdString();
    EXPECT_EQ(reading.sheets[0].value(0),
              QStringList({"24:00:00", "36:00:00", "1440:00", "02", "-06:00:00",
                           "1000000000000"}));
}

// Our own reading of the older records runs here, in this process, so that the sanitizer build
// checks it; the whole reading runs through the reader program.
TEST(OlderXlsTest, EveryOneByteChangeEndsInAReadingOrARefusal)
{
    QTemporaryDir folder;
    struct Cells final : excel::xls::CellVisitor {
        void number(std::uint16_t, std::uint16_t, double) override {}
        void date(std::uint16_t, std::uint16_t, double) override {}
        void sharedText(std::uint16_t, std::uint16_t, std::uint32_t) override {}
        void text(std::uint16_t, std::uint16_t, std::string_view) override {}
        void boolean(std::uint16_t, std::uint16_t, bool) override {}
    };
    const excel::xls::CodePages codePages;
    std::mt19937 random(20261215);
    // Texts in a code page, and (Excel 95 only) in their fonts' character sets.
    const std::pair<Version, bool> books[] = {
        {Version::Excel3, false}, {Version::Excel5, false}, {Version::Excel5, true}};
    for (const auto &[version, inFonts] : books) {
        OlderXlsWriting sheet(version, "\xBC\xDB\xB8\xF1");
        if (inFonts)
            sheet.fonts({134, 134, 134, 134, 204, 134});
        else
            sheet.codePage(936);
        const int date = sheet.format("yyyy-mm-dd");
        const int font = inFonts ? sheet.fontStyle(6) : 0;
        for (int row = 0; row < 8; ++row) {
            sheet.label(row, 0, "\xC6\xBB\xB9\xFB", font);
            sheet.number(row, 1, row + 0.5, date);
            sheet.formulaText(row, 2, "ok", font);
            sheet.formulaBoolean(row, 3, true);
        }
        const QByteArray original = sheet.bytes();
        // The records only: the rest of the compound file is the Excel 97 test's.
        const qsizetype recordsEnd = version == Version::Excel5 ? 512 + 1200 : original.size();
        const qsizetype recordsStart = version == Version::Excel5 ? 512 : 0;
        std::uniform_int_distribution<qsizetype> offsets(recordsStart, recordsEnd - 1);
        std::uniform_int_distribution<int> values(1, 255);
        for (int round = 0; round < 150; ++round) {
            QByteArray changed = original;
            const qsizetype offset = offsets(random);
            changed[offset] = static_cast<char>(changed[offset] ^ values(random));
            const std::string_view file(changed.constData(), changed.size());
            const std::optional<std::string> stream = excel::xls::WorkbookStream(file);
            const std::string_view records = stream ? std::string_view(*stream) : file;
            if (const auto workbook = excel::xls::OlderWorkbook::Open(records, codePages)) {
                Cells cells;
                for (std::size_t index = 0; index < workbook->sheetNames().size(); ++index)
                    workbook->readCells(index, cells);
            }
            const QString name = QStringLiteral("changed-%1%2-%3.xls")
                                     .arg(static_cast<int>(version))
                                     .arg(QLatin1String(inFonts ? "-fonts" : ""))
                                     .arg(offset);
            const Reading reading = Read(Write(folder, name, changed));
            // Read (a workbook whose sheets were all changed into charts has none), or refused.
            EXPECT_TRUE(reading.error.isEmpty() || reading.error.endsWith(name)
                        || reading.error.contains(QStringLiteral("4.0")))
                << offset << " " << reading.error.toStdString();
        }
    }
}

// What cannot be read is told as what it is.
TEST(OlderXlsTest, AnEncryptedOrOlderWorkbookIsToldAsWhatItIs)
{
    QTemporaryDir folder;
    OlderXlsWriting encrypted(Version::Excel5);
    encrypted.encrypted();
    encrypted.label(0, 0, "secret");
    // A workbook of Excel 4.0: its first record starts a workbook (0x0100), not a worksheet.
    const QByteArray excel4Workbook("\x09\x04\x06\x00\x00\x04\x00\x01\x00\x00\x0A\x00\x00\x00",
                                    14);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"加密.xls", encrypted.bytes(), "Excel文件有密码保护，无法读取：加密.xls"},
        {"工作簿.xlw", excel4Workbook,
         "这是Excel 4.0或更早版本的文件，无法读取：工作簿.xlw。请在Excel中把它另存为较新的格式后"
         "再导入。"},
    };
    for (const auto &item : cases) {
        const Reading reading = Read(Write(folder, QString::fromUtf8(item.name), item.bytes));
        EXPECT_TRUE(reading.sheets.isEmpty()) << item.name;
        EXPECT_EQ(reading.error, QString::fromUtf8(item.error)) << item.name;
    }
}

} // namespace
