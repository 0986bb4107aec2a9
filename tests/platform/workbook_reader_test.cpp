/*
 * Checks that OpenWorkbook turns .xlsx and .xls files into sheet names and cell texts, and that it
 * refuses files it cannot read with a reason in the error string. Each test first builds its input
 * in a temporary folder: through XlsxWorkbook, through WriteXlsx from named parts, through
 * Zip64Archive from ZipEntry records whose zip fields can be spoiled, or through XlsWriting for
 * .xls bytes. A few tests read fixed files under TELVORO_EXCEL_TEST_DATA instead. Reading always
 * goes OpenWorkbook, then sheetNames or readSheet, then text(row, column) on the SheetCells.
 * ReadMembers, ReadPackage and ReadZip64 reduce a file to rows of the first sheet's first four
 * columns, and the checks treat an empty list as a refusal.
 */
#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_reader_parts.h"
#include "platform/excel/xlsx_workbook.h"
#include "tests/support/xls_writing.h"
#include "tests/support/xlsx_contents.h"
#include "tests/support/zip64_writing.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using excel::OpenWorkbook;

// Column A of the first sheet holds numbers stored as numbers, an empty cell in the middle, a
// padded text and a fraction; a second sheet follows.
QString WriteNumbersXlsx(const QString &folder)
{
    // Column A of the first sheet gets two numbers stored as numbers, nothing in row 2 (only B2 is
    // written), a padded text kept as text, and 2.5. The reading test expects these back as
    // "13800138000", an empty text, the text with its blanks, and "2.5".
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("号码"));
    workbook.writeText(0, 0, QStringLiteral("手机号码"));
    workbook.writeText(0, 1, QStringLiteral("姓名"));
    workbook.writeNumber(1, 0, 13800138000.0);
    workbook.writeText(1, 1, QStringLiteral("张三"));
    workbook.writeText(2, 1, QStringLiteral("李四"));
    workbook.writeNumber(3, 0, 13900139000.0);
    workbook.writeText(4, 0, QStringLiteral("  15000150000 "));
    workbook.writeNumber(5, 0, 2.5);
    // The writes after this call are expected to land on the second sheet, since the reading test
    // looks for 18600186000 at that sheet's row 1, column A.
    workbook.addWorksheet(QStringLiteral("第二页"));
    workbook.writeText(0, 0, QStringLiteral("备注"));
    workbook.writeNumber(1, 0, 18600186000.0);
    const QString fileName = folder + QStringLiteral("/numbers.xlsx");
    // A failed save only marks the test failed. The name is still returned, so the open that
    // follows is the step that reports the file as missing or unreadable.
    EXPECT_TRUE(workbook.save(fileName));
    return fileName;
}

// One parameter of the reading test. format names the instance through the name generator below,
// and make returns the path of the workbook to open, given the fixture's temporary folder.
struct WorkbookCase {
    const char *format;
    std::function<QString(const QString &)> make;
};

class WorkbookReaderTest : public testing::TestWithParam<WorkbookCase> {
protected:
    // Created afresh for each test instance, and removed together with its contents when the
    // fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_P(WorkbookReaderTest, ReadsSheetsAndCellTextsAsShown)
{
    // OpenWorkbook and readSheet fill error when they fail, and the assertions print it.
    QString error;
    const auto reader = OpenWorkbook(GetParam().make(m_folder.path()), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    // Names come back in sheet order and in full, including non-ASCII text.
    EXPECT_EQ(reader->sheetNames(), (QStringList{QStringLiteral("号码"), QStringLiteral("第二页")}));

    // readSheet takes a zero-based sheet index and returns no value for a sheet it cannot read.
    const std::optional<excel::SheetCells> first = reader->readSheet(0, &error);
    ASSERT_TRUE(first);
    // The count is six rows, 0 to 5, ending at the last written row, even though row 2 holds a
    // cell only in column B.
    EXPECT_EQ(first->rowCount(), 6);
    // A whole number comes back without a decimal part, a text comes back as written with its
    // blanks, and a cell never written comes back as an empty QString.
    const QStringList columnA = {QStringLiteral("手机号码"), QStringLiteral("13800138000"),
                                 QString(), QStringLiteral("13900139000"),
                                 QStringLiteral("  15000150000 "), QStringLiteral("2.5")};
    for (int row = 0; row < columnA.size(); ++row)
        EXPECT_EQ(first->text(row, 0), columnA[row]) << "row " << row;
    EXPECT_EQ(first->text(2, 1), QStringLiteral("李四"));
    // A column never written and a row far past the last one both read as empty text rather than
    // failing.
    EXPECT_EQ(first->text(0, 2), QString());
    EXPECT_EQ(first->text(99, 0), QString());

    const std::optional<excel::SheetCells> second = reader->readSheet(1, &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(1, 0), QStringLiteral("18600186000"));
    // Index 2 is past the two sheets, so readSheet returns no value.
    EXPECT_FALSE(reader->readSheet(2, &error));
}

// Runs the reading test once per format. The .xls instance ignores the folder and opens the fixed
// numbers.xls, which must hold the same cells as the .xlsx written above. The last lambda names
// each instance by its format, so the two runs end in /xlsx and /xls.
INSTANTIATE_TEST_SUITE_P(
    Formats, WorkbookReaderTest,
    testing::Values(WorkbookCase{"xlsx", WriteNumbersXlsx},
                    WorkbookCase{"xls",
                                 [](const QString &) {
                                     return QStringLiteral(TELVORO_EXCEL_TEST_DATA
                                                           "/numbers.xls");
                                 }}),
    [](const testing::TestParamInfo<WorkbookCase> &info) { return info.param.format; });

TEST(WorkbookReaderFailures, DamagedOrForeignFilesAreRefusedWithAReason)
{
    QTemporaryDir folder;
    // The bytes of a freshly written .xlsx and of the fixed .xls, which the cases below cut or
    // change.
    const QByteArray xlsx = [&] {
        QFile file(WriteNumbersXlsx(folder.path()));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QByteArray xls = [] {
        QFile file(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/numbers.xls"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // XORs every 97th byte with 0x5A, starting at offset 200 and stopping before the middle of the
    // file. In a 10,000-byte file this changes bytes 200, 297, ... up to 4,953. The second half,
    // which holds the end of the zip, is left alone.
    QByteArray flipped = xlsx;
    // Bytes inside the compressed data of the entries: the checksum no longer matches.
    for (qsizetype index = 200; index < flipped.size() / 2; index += 97)
        flipped[index] = static_cast<char>(flipped[index] ^ 0x5A);
    // Each case gives the file name to write (extension included), its bytes, and the text the
    // error must contain. A plain text file and an empty file must get the no-workbook reason. A
    // cut or flipped file must get the damaged reason.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"plain.xlsx", "13800138000\r\n", "不是Excel文件"},
        {"empty.xls", QByteArray(), "不是Excel文件"},
        {"cut.xlsx", xlsx.left(xlsx.size() / 2), "已损坏"},
        {"flipped.xlsx", flipped, "已损坏"},
        {"cut.xls", xls.left(700), "已损坏"},
    };
    // Writes each case to its own file in one folder. It then expects OpenWorkbook to return
    // nothing and the error to carry the case's reason; the file name and the error text go into
    // the failure message.
    for (const auto &item : cases) {
        const QString fileName = folder.filePath(QString::fromLatin1(item.name));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(item.bytes);
        file.close();
        QString error;
        EXPECT_FALSE(OpenWorkbook(fileName, &error)) << item.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(item.reason))) << item.name << " "
                                                                    << error.toStdString();
    }
    // A path with no file behind it must fail too, with some error text; which reason it gives is
    // not checked.
    QString error;
    EXPECT_FALSE(OpenWorkbook(folder.filePath(QStringLiteral("missing.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// NumberText writes a whole number as plain digits, with its sign, and writes 0.1 as "0.1". 1e20
// is also whole but comes out in exponent form, so plain digits only hold up to some size below
// it.
TEST(WorkbookReaderNumbers, WholeNumbersReadAsDigits)
{
    EXPECT_EQ(excel::NumberText(13800138000.0), QStringLiteral("13800138000"));
    EXPECT_EQ(excel::NumberText(-42.0), QStringLiteral("-42"));
    EXPECT_EQ(excel::NumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(excel::NumberText(1e20), QStringLiteral("1e+20"));
}

} // namespace

// Reads the fixed dates.xlsx, whose first row holds one cell per case. The expected texts show
// that a number's format decides whether it reads as a date, a date and time, a time, or stays a
// number.
TEST(WorkbookReaderDates, DateCellsReadAsDatesAndTimesByTheirNumberFormat)
{
    QString error;
    const auto xlsx = OpenWorkbook(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/dates.xlsx"), &error);
    ASSERT_TRUE(xlsx) << error.toStdString();
    const std::optional<excel::SheetCells> cells = xlsx->readSheet(0, &error);
    ASSERT_TRUE(cells);
    // A built-in date, a custom date with time, a built-in time, a quoted "No." number, and
    // the two sides of the 1900 system's leap day.
    const QStringList expected = {
        QStringLiteral("1990-05-06"), QStringLiteral("1990-05-06 12:30:00"),
        QStringLiteral("12:00:00"),   QStringLiteral("13800138000"),
        QStringLiteral("1900-02-28"), QStringLiteral("1900-03-01")};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(cells->text(0, column), expected[column]) << "column " << column;
    // Six columns, A to F, one for each expected text.
    EXPECT_EQ(cells->columnCount(), 6);
}

namespace {

using Parts = QList<std::pair<QString, QByteArray>>;

// Relationships of the given types (their last names) to the targets, rId1 on.
QByteArray Relationships(const QList<std::pair<const char *, const char *>> &relations)
{
    // Builds a relationships part. Each pair's type is appended to the officeDocument
    // relationships namespace and gets an id in order. For example {{"worksheet", ...},
    // {"sharedStrings", ...}} gives rId1 to the sheet and rId2 to the strings. Types and targets
    // are pasted in unescaped.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto &[type, target] : relations)
        xml += "<Relationship Id=\"rId" + QByteArray::number(++id)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// A workbook of one sheet "会员" (relationship rId1), with `properties` before its sheets and
// `extensions` after them.
QByteArray WorkbookPart(const QByteArray &properties = QByteArray(),
                        const QByteArray &extensions = QByteArray())
{
    // The sheet element's r:id is rId1, the id the workbook relationships built below give to the
    // sheet's relationship.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        + properties + "<sheets><sheet name=\"会员\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        + extensions + "</workbook>";
}

QByteArray SheetPart(const QByteArray &rows)
{
    // A worksheet holding only its sheet data. rows is pasted in as given, so cells can carry any
    // type, style or reference.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

QByteArray StringsPart(const QList<QByteArray> &items)
{
    // One si per item. Each t has xml:space="preserve", so leading and trailing blanks count.
    // Items are pasted in unescaped, which lets a case put extra elements inside an item.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QByteArray &item : items)
        xml += "<si><t xml:space=\"preserve\">" + item + "</t></si>";
    return xml + "</sst>";
}

// Cell style 1 shows dates (built-in format 14).
const QByteArray StylesPart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
    "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";

// The package's content types, as every package holds them; the reading does not need them.
const QByteArray ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

// The cells of the first sheet of a workbook of one sheet "会员", row by row up to column D.
QList<QStringList> ReadMembers(const QString &fileName, QString *error)
{
    // A file that does not open gives an empty list, with the reason left in error.
    const auto reader = OpenWorkbook(fileName, error);
    if (!reader)
        return {};
    // A sheet list other than the single sheet fails the test, but the reading still goes on.
    EXPECT_EQ(reader->sheetNames(), QStringList{QStringLiteral("会员")});
    const std::optional<excel::SheetCells> cells = reader->readSheet(0, error);
    QList<QStringList> rows;
    // A sheet that readSheet cannot read leaves rows empty, and so does a sheet of no rows. The
    // callers that expect a refusal therefore also check error.
    for (int row = 0; cells && row < cells->rowCount(); ++row) {
        QStringList texts;
        // Always four columns, whatever the sheet holds, so a missing cell reads as an empty
        // QString in its place.
        for (int column = 0; column < 4; ++column)
            texts.append(cells->text(row, column));
        rows.append(texts);
    }
    return rows;
}

// The same of a package of the parts.
QList<QStringList> ReadPackage(const Parts &parts, QString *error)
{
    // The folder is removed when this function returns, which is after ReadMembers has returned
    // and its reader has been destroyed.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("会员.xlsx"));
    // The part names go to WriteXlsx as each case spells them, so a case decides the separators,
    // the letter case and which parts exist.
    EXPECT_TRUE(WriteXlsx(fileName, parts));
    return ReadMembers(fileName, error);
}

// The same of a zip of the entries, written with their sizes in zip64 fields, its bytes then
// changed by `rewrite` where given.
QList<QStringList> ReadZip64(const QList<ZipEntry> &entries, Zip64Sizes sizes, bool zip64End,
                             QString *error, bool offsetsInZip64 = false,
                             const std::function<void(QByteArray &)> &rewrite = {})
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("会员.xlsx"));
    // Zip64Archive lays out the entries with their sizes as `sizes` says. It adds a zip64 end
    // record when zip64End is set and puts offsets in zip64 fields when offsetsInZip64 is set.
    QByteArray bytes = Zip64Archive(entries, sizes, zip64End, offsetsInZip64);
    // rewrite edits the finished bytes, for damage that lies outside any one entry.
    if (rewrite)
        rewrite(bytes);
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    return ReadMembers(fileName, error);
}

// A package of one sheet whose cell A1 shows a shared string and B1 a date, each part an entry
// packed by `pack`.
QList<ZipEntry> MembersEntries(ZipEntry (*pack)(const QByteArray &, const QByteArray &))
{
    // Callers index into this list: 0 content types, 1 package relationships, 2 workbook
    // relationships, 3 workbook, 4 sheet, 5 shared strings, 6 styles. B1 holds 45366 under style
    // 1, which uses built-in format 14, so it reads as 2024-03-15.
    return {pack("[Content_Types].xml", ContentTypes),
            pack("_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})),
            pack("xl/_rels/workbook.xml.rels",
                 Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                {"sharedStrings", "sharedStrings.xml"},
                                {"styles", "styles.xml"}})),
            pack("xl/workbook.xml", WorkbookPart()),
            pack("xl/worksheets/sheet1.xml",
                 SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                           "<c r=\"B1\" s=\"1\"><v>45366</v></c></row>")),
            pack("xl/sharedStrings.xml", StringsPart({"会员"})),
            pack("xl/styles.xml", StylesPart)};
}

} // namespace

// A package whose zip gives its entries' sizes in zip64 fields, 0xFFFFFFFF in their 32-bit
// fields, as streaming writers write it, reads as any other: both sizes or the unpacked one
// only given so, known to the local headers or given after the data, with a zip64 end record
// or a plain one, the parts deflated or stored.
TEST(XlsxPackages, EntriesWithTheirSizesInZip64FieldsRead)
{
    // Each case chooses how the sizes are written, whether a zip64 end record follows the
    // directory, and whether the parts are deflated or stored.
    const struct {
        const char *name;
        Zip64Sizes sizes;
        bool zip64End;
        ZipEntry (*pack)(const QByteArray &, const QByteArray &);
    } cases[] = {
        {"both sizes", Zip64Sizes::Both, false, DeflatedEntry},
        {"both sizes, zip64 end record", Zip64Sizes::Both, true, DeflatedEntry},
        {"the unpacked size only", Zip64Sizes::Unpacked, false, DeflatedEntry},
        {"sizes after the data", Zip64Sizes::AfterTheData, true, DeflatedEntry},
        {"stored parts", Zip64Sizes::Both, false, StoredEntry},
    };
    // Every layout must read to the same single row: the shared string, the date, and two empty
    // columns.
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        QString error;
        EXPECT_EQ(ReadZip64(MembersEntries(item.pack), item.sizes, item.zip64End, &error),
                  (QList<QStringList>{{QStringLiteral("会员"), QStringLiteral("2024-03-15"),
                                       QString(), QString()}}))
            << error.toStdString();
    }
}

// The shared strings' entry in such a zip, unsound: it unpacks past the size its zip64 field
// gives or short of it, to other bytes than its checksum says, or its packed bytes end before
// its stream does. The workbook is refused as damaged.
TEST(XlsxPackages, EntriesWhoseZip64SizesDoNotHoldAreDamaged)
{
    // Each case spoils the shared strings' entry after packing. One byte less of size makes the
    // stream unpack a byte past it, and one more makes it end a byte short. A flipped checksum bit
    // and four bytes chopped off the packed data cover the other cases.
    const struct {
        const char *name;
        ZipEntry (*pack)(const QByteArray &, const QByteArray &);
        std::function<void(ZipEntry &)> spoil;
    } cases[] = {
        {"unpacks past its size", DeflatedEntry, [](ZipEntry &strings) { --strings.size; }},
        {"unpacks short of its size", DeflatedEntry, [](ZipEntry &strings) { ++strings.size; }},
        {"other bytes than its checksum says", DeflatedEntry,
         [](ZipEntry &strings) { strings.crc ^= 1; }},
        {"packed bytes cut short", DeflatedEntry,
         [](ZipEntry &strings) { strings.packed.chop(4); }},
        {"stored, past its size", StoredEntry, [](ZipEntry &strings) { --strings.size; }},
        {"stored, short of its size", StoredEntry, [](ZipEntry &strings) { ++strings.size; }},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        QList<ZipEntry> entries = MembersEntries(item.pack);
        // Index 5 is the shared strings' entry in MembersEntries.
        item.spoil(entries[5]);
        QString error;
        // A refusal shows up as an empty list, and the error must then name the damage.
        EXPECT_TRUE(ReadZip64(entries, Zip64Sizes::Both, false, &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
    }
}

namespace {

using Pack = ZipEntry (*)(const QByteArray &, const QByteArray &);

// A sheet as office suites write it, its view and columns before the sheet data and its page
// set-up after it, with the row given.
QByteArray SuiteSheetPart(const QByteArray &row)
{
    // A sheet that also has view, column, print and header/footer elements around its sheetData.
    // Only the row changes between uses, so the reader must pass over all the other elements. The
    // &amp; entities in the header and footer texts stay as written.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetPr filterMode=\"false\"><pageSetUpPr fitToPage=\"false\"/></sheetPr>"
           "<dimension ref=\"A1:B1\"/><sheetViews><sheetView showFormulas=\"false\" "
           "tabSelected=\"true\" workbookViewId=\"0\"><selection pane=\"topLeft\" "
           "activeCell=\"A1\" sqref=\"A1\"/></sheetView></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"12.8\"/><cols><col min=\"1\" max=\"2\" "
           "width=\"14.2\" customWidth=\"1\"/></cols><sheetData>"
        + row
        + "</sheetData><printOptions headings=\"false\" gridLines=\"false\"/><pageMargins "
          "left=\"0.7875\" right=\"0.7875\" top=\"1.05277777777778\" "
          "bottom=\"1.05277777777778\" header=\"0.7875\" footer=\"0.7875\"/><pageSetup "
          "paperSize=\"9\" orientation=\"portrait\"/><headerFooter differentFirst=\"false\">"
          "<oddHeader>&amp;C&amp;A</oddHeader><oddFooter>&amp;C&amp;P</oddFooter>"
          "</headerFooter></worksheet>";
}

// The member's row. A1 is the shared string at index 0, and B1 is a number cell holding the phone,
// which must come back as its digits.
const QByteArray NameAndPhone = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                "<c r=\"B1\" t=\"n\"><v>13900000003</v></c></row>";

// The sheet of one member with its XML declaration naming `encoding`, `before` ahead of its
// sheet data.
QByteArray SheetDeclaring(const char *encoding, const QByteArray &before = {})
{
    // Each text being replaced occurs once in the sheet, and replace returns the changed array, so
    // the two changes can be chained.
    return SuiteSheetPart(NameAndPhone)
        .replace("encoding=\"UTF-8\"", "encoding=\"" + QByteArray(encoding) + '"')
        .replace("<sheetData>", before + "<sheetData>");
}

// The book's sheet with its XML declaration replaced by `declaration`, `before` ahead of its
// sheet data.
std::function<void(QList<ZipEntry> &, Pack)> WithDeclaration(const QByteArray &declaration,
                                                           const QByteArray &before = {})
{
    // Captures the declaration and before by value, so the returned spoil stays valid after this
    // call. It repacks entry 4, the sheet, under the same name.
    return [=](QList<ZipEntry> &entries, Pack pack) {
        entries[4] = pack(entries[4].name,
                          SuiteSheetPart(NameAndPhone)
                              .replace("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                       "standalone=\"yes\"?>",
                                       declaration)
                              .replace("<sheetData>", before + "<sheetData>"));
    };
}

// The book's sheet with a declaration `length` bytes long (blanks between its version and its
// encoding), a comment in its row when `comment` (which leaves the sheet to the XML reader).
std::function<void(QList<ZipEntry> &, Pack)> WithLongDeclaration(qsizetype length, bool comment)
{
    return [=](QList<ZipEntry> &entries, Pack pack) {
        // The declaration is split into the part up to the version (19 bytes) and the rest (35
        // bytes), 54 bytes together. The blanks between the two parts therefore number length
        // minus 54.
        const QByteArray start = "<?xml version=\"1.0\"";
        const QByteArray rest = "encoding=\"UTF-8\" standalone=\"yes\"?>";
        // An empty comment at the start of the row makes the sheet go to the XML reader instead of
        // the plain-text reading.
        const QByteArray row = comment
            ? QByteArray(NameAndPhone).replace("<row r=\"1\">", "<row r=\"1\"><!---->")
            : NameAndPhone;
        // The replaced text is the sheet's own declaration with a single blank. For a length of
        // 200,000 the new declaration has 199,946 blanks after the version.
        entries[4] = pack(entries[4].name,
                          SuiteSheetPart(row).replace(
                              start + ' ' + rest,
                              start + QByteArray(length - start.size() - rest.size(), ' ')
                                  + rest));
    };
}

// A book of one sheet "会员" whose row holds a member's name (a shared string) and phone, each
// part packed by `pack`; the sheet is the fifth entry, the shared strings the sixth.
QList<ZipEntry> PhoneBookEntries(Pack pack)
{
    // Same entry order as MembersEntries. The cases below reach the sheet as entries[4] and the
    // strings as entries[5].
    return {pack("[Content_Types].xml", ContentTypes),
            pack("_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})),
            pack("xl/_rels/workbook.xml.rels",
                 Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                {"sharedStrings", "sharedStrings.xml"},
                                {"styles", "styles.xml"}})),
            pack("xl/workbook.xml", WorkbookPart()),
            pack("xl/worksheets/sheet1.xml", SuiteSheetPart(NameAndPhone)),
            pack("xl/sharedStrings.xml", StringsPart({"张三"})),
            pack("xl/styles.xml", StylesPart)};
}

// The book's entries with another phone in the sheet, `name` the sheet's entry's name.
QList<ZipEntry> OtherPhoneBookEntries(Pack pack,
                                      const QByteArray &name = "xl/worksheets/sheet1.xml")
{
    // Only the sheet is replaced. name lets the other-phone sheet go under another entry name, and
    // callers take only entries[4] from the result.
    QList<ZipEntry> entries = PhoneBookEntries(pack);
    entries[4] =
        pack(name, SuiteSheetPart(QByteArray(NameAndPhone).replace("13900000003", "66666666666")));
    return entries;
}

// The entry of the part packed from other bytes than those its checksum was taken of, as a
// byte changed on the way leaves it.
void ChangeAfterItsChecksum(ZipEntry &entry, Pack pack, const QByteArray &before,
                            const QByteArray &after)
{
    // The new entry keeps the checksum taken of the old bytes, so its data no longer matches it.
    // The replace on the copy of before simply yields after.
    const quint32 crc = entry.crc;
    QByteArray bytes = before;
    entry = pack(entry.name, bytes.replace(before, after));
    entry.crc = crc;
}

// Binds prefix x to a namespace no reader knows. Appended to a start tag, it rebinds x for that
// element and everything inside it.
const QByteArray ForeignSpace = " xmlns:x=\"http://example.invalid/x\"";

// A relationship of the type (its last name, or a whole type) to the target.
QByteArray Relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target)
{
    // A type containing "://" is taken whole. This lets a case name a foreign type whose last
    // segment matches a known one.
    const QByteArray whole = type.contains("://")
        ? type
        : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type;
    return "<Relationship Id=\"" + id + "\" Type=\"" + whole + "\" Target=\"" + target + "\"/>";
}

// A relationships part of the relationships given.
QByteArray RelationshipsPart(const QByteArray &relationships)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relationships + "</Relationships>";
}

// The book's workbook relationships, `before` and `after` its own.
QByteArray WorkbookRelations(const QByteArray &before, const QByteArray &after = QByteArray())
{
    // Gives rId1 to the sheet, rId2 to the strings and rId3 to the styles, with before and after
    // pasted around them.
    return RelationshipsPart(before + Relationship("rId1", "worksheet", "worksheets/sheet1.xml")
                             + Relationship("rId2", "sharedStrings", "sharedStrings.xml")
                             + Relationship("rId3", "styles", "styles.xml") + after);
}

// The book with a second sheet of another phone, xl/worksheets/sheet2.xml, as its workbook's
// relationship rId9, and the workbook part given.
void WithOtherSheet(QList<ZipEntry> &entries, Pack pack, const QByteArray &workbook)
{
    // Appends the other phone's sheet as entry 7 under xl/worksheets/sheet2.xml and adds rId9 for
    // it after the three usual relationships. It then swaps in the given workbook part. The cases
    // check that only the first sheet, with 13900000003, is read.
    entries.append(OtherPhoneBookEntries(pack, "xl/worksheets/sheet2.xml")[4]);
    entries[2] = pack(entries[2].name,
                      WorkbookRelations(QByteArray(),
                                        Relationship("rId9", "worksheet", "worksheets/sheet2.xml")));
    entries[3] = pack(entries[3].name, workbook);
}

// The book's sheet with the row given for its own.
void WithRow(QList<ZipEntry> &entries, Pack pack, const QByteArray &row)
{
    // Only the sheet data changes; the suite's surrounding elements stay.
    entries[4] = pack(entries[4].name, SuiteSheetPart(row));
}

// A text cell, a number cell and an inline string cell, each holding a value and an inline
// string.
const QByteArray ValueAndInline =
    "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>张三</v><is><t>李四</t></is></c><c r=\"B1\" "
    "t=\"n\"><v>13900000003</v><is><t>66666666666</t></is></c><c r=\"C1\" t=\"inlineStr\">"
    "<is><t>王五</t></is><v>88888888888</v></c></row>";

const QByteArray SpreadsheetSpace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The prefix x bound to SpreadsheetML and mc to markup compatibility, as a part's root binds
// them.
const QByteArray BoundOnTheRoot =
    " xmlns:x=\"" + SpreadsheetSpace
    + "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" ";

// A markup-compatibility block whose choice requires the prefixes.
QByteArray Alternate(const QByteArray &prefixes, const QByteArray &choice,
                     const QByteArray &fallback)
{
    // A reader takes the choice only if it knows the namespace of every prefix listed in Requires;
    // otherwise it reads the fallback.
    return "<mc:AlternateContent><mc:Choice Requires=\"" + prefixes + "\">" + choice
        + "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
}

// The book's sheet with a choice of rows (another phone, or the member's as the fallback)
// whose prefix the root binds to SpreadsheetML and the sheet data, which starts with
// `sheetData`, binds again to a namespace not read.
QByteArray ReboundChoiceOfRows(const QByteArray &sheetData)
{
    // The choice holds the other phone and the fallback holds the member's. Because sheetData
    // rebinds x to the foreign namespace, a reader that resolves x where the choice stands reads
    // 13900000003. The argument replaces "<sheetData" up to the foreign binding, so a caller can
    // put text before the element.
    return SuiteSheetPart(Alternate("x",
                                    QByteArray(NameAndPhone).replace("13900000003", "66666666666"),
                                    NameAndPhone))
        .replace("<worksheet ", "<worksheet" + BoundOnTheRoot)
        .replace("<sheetData>", sheetData + ForeignSpace + ">");
}

// The book's parts in another namespace than SpreadsheetML.
void InSpace(QList<ZipEntry> &entries, Pack pack, const QByteArray &space)
{
    // The workbook, sheet, strings and styles parts all move to the given namespace, while the
    // relationship parts keep their own.
    entries[3] = pack(entries[3].name, WorkbookPart().replace(SpreadsheetSpace, space));
    entries[4] =
        pack(entries[4].name, SuiteSheetPart(NameAndPhone).replace(SpreadsheetSpace, space));
    entries[5] = pack(entries[5].name, StringsPart({"张三"}).replace(SpreadsheetSpace, space));
    entries[6] = pack(entries[6].name, QByteArray(StylesPart).replace(SpreadsheetSpace, space));
}

} // namespace

// Zips of a book of one sheet laid out as writers lay them out, and damaged as files are
// damaged on their way or made to be read two ways, by their zip or by their XML: each sound
// one reads to its cells as other readers read it (its XML by namespace and place), each
// damaged one is refused as damaged (never as too large), whichever part the damage is in and
// however far the reading of that part goes; a directory longer than any workbook's is
// refused as too large.
TEST(XlsxPackages, ZipLayoutsReadWhenSoundAndAreRefusedWhenDamaged)
{
    // The single row every sound case must read: the shared string, the phone as digits, and two
    // empty columns.
    const QList<QStringList> member = {
        {QStringLiteral("张三"), QStringLiteral("13900000003"), QString(), QString()}};
    // An empty list, which is what ReadMembers gives when the workbook is refused.
    const QList<QStringList> damaged;
    const auto none = [](QList<ZipEntry> &, Pack) {};
    // Changes the phone's last digit from 3 to 9, while the entry keeps the checksum of the
    // original sheet.
    const auto sheetChanged = [](QList<ZipEntry> &entries, Pack pack) {
        ChangeAfterItsChecksum(entries[4], pack, SuiteSheetPart(NameAndPhone),
                               SuiteSheetPart(NameAndPhone).replace("00003", "00009"));
    };
    // A case gives the zip layout, a spoil applied to fresh PhoneBookEntries, and the rows
    // expected. When rows is empty, refusal is the text the error must hold; it is the damaged
    // reason unless the case names another.
    const struct {
        const char *name;
        Zip64Sizes sizes;
        bool zip64End;
        bool offsetsInZip64;
        Pack pack;
        std::function<void(QList<ZipEntry> &, Pack)> spoil;
        QList<QStringList> rows;
        const char *refusal = "已损坏";
        // Edits the finished archive. The one case that uses it steps back 22, 20 and 56 bytes
        // from the end, the sizes of the zip format's end record, zip64 locator and zip64 end
        // record. It then writes 6 into the low byte of the end record's total entry count, at
        // offset 32, in an archive of seven entries.
        std::function<void(QByteArray &)> rewrite = {};
    } cases[] = {
        {"sizes in 32-bit fields", Zip64Sizes::None, false, false, DeflatedEntry, none, member},
        {"stored", Zip64Sizes::None, false, false, StoredEntry, none, member},
        {"zip64 sizes in the directory only", Zip64Sizes::DirectoryOnly, false, false,
         DeflatedEntry, none, member},
        {"zip64 sizes in the directory only, a data descriptor", 
         Zip64Sizes::DirectoryOnlyAfterTheData, true, false, DeflatedEntry, none, member},
        {"offsets in zip64 fields", Zip64Sizes::None, false, true, DeflatedEntry, none, member},
        {"offsets and sizes in zip64 fields", Zip64Sizes::Both, true, true, StoredEntry, none,
         member},
        {"no shared strings and no text that needs them", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Drops the shared strings' entry and leaves the sheet with only a number cell. The
             // relationships still name the strings part, but nothing needs it.
             entries.removeAt(5);
             entries[4] = pack(entries[4].name,
                               SuiteSheetPart("<row r=\"1\"><c r=\"B1\" t=\"n\"><v>13900000003"
                                              "</v></c></row>"));
         },
         {{QString(), QStringLiteral("13900000003"), QString(), QString()}}},
        {"a byte of the sheet changed", Zip64Sizes::None, false, false, DeflatedEntry,
         sheetChanged, damaged},
        {"a byte of the stored sheet changed", Zip64Sizes::None, false, false, StoredEntry,
         sheetChanged, damaged},
        {"a byte of the sheet changed, zip64 sizes", Zip64Sizes::Both, false, false,
         DeflatedEntry, sheetChanged, damaged},
        {"a byte of the sheet changed, zip64 sizes in the directory only",
         Zip64Sizes::DirectoryOnly, false, true, StoredEntry, sheetChanged, damaged},
        {"a byte of the workbook part changed", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // sheetId 1 becomes 7 after the checksum was taken, which puts the damage in the
             // workbook part rather than in a sheet.
             ChangeAfterItsChecksum(entries[3], pack, WorkbookPart(),
                                    WorkbookPart().replace("sheetId=\"1\"", "sheetId=\"7\""));
         },
         damaged},
        {"the sheet's entry at another sheet's local header",
         Zip64Sizes::DirectoryOnlyAfterTheData, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Appended as entry 7. The sheet's directory record is then pointed at that entry's
             // local header.
             entries.append(pack("xl/worksheets/sheet2.xml",
                                 SuiteSheetPart("<row r=\"1\"><c r=\"B1\"><v>1</v></c></row>")));
             entries[4].localHeaderOf = 7;
         },
         damaged},
        {"the sheet's local header names another part", Zip64Sizes::Both, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) {
             // The local header now gives another name than the directory record for the same
             // entry.
             entries[4].localName = "xl/worksheets/sheet2.xml";
         },
         damaged},
        {"shared strings lost from the directory", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) { entries[5].name = "xl/sharedStrings.xm_"; },
         damaged},
        {"a shared string's index past their end", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Index 1 is past the only shared string.
             entries[4] = pack(entries[4].name,
                               SuiteSheetPart(QByteArray(NameAndPhone).replace("<v>0<", "<v>1<")));
         },
         damaged},
        {"0xFFFFFFFF sizes without a zip64 field", Zip64Sizes::Both, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) { entries[4].directoryZip64Bytes = 0; }, damaged},
        {"0xFFFFFFFF sizes with too short a zip64 field", Zip64Sizes::Both, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) { entries[4].directoryZip64Bytes = 4; }, damaged},
        // A locator is the archive's only where its zip64 end record lies right before it.
        {"a zip64 locator in the last entry's comment, at another book inside a part",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A whole book with the other phone and a zip64 end record, stored as the data of a
             // new first entry.
             const QByteArray book = Zip64Archive(OtherPhoneBookEntries(pack),
                                                  Zip64Sizes::None, true);
             entries.prepend(StoredEntry("docProps/thumbnail.jpeg", book));
             // Past the part's local header, before the book's locator and end record.
             const qint64 zip64End = 30 + entries[0].name.size() + book.size() - 22 - 20 - 56;
             entries.last().directoryComment = Zip64Locator(zip64End);
         },
         member},
        {"a zip64 end record that counts other entries than the end record", Zip64Sizes::None,
         true, false, DeflatedEntry, none, damaged, "已损坏",
         [](QByteArray &bytes) { bytes[bytes.size() - 22 - 20 - 56 + 32] = 6; }},
        // Part names compare without regard to the case of ASCII letters only.
        {"a sheet's name with a long s (U+017F) before the sheet", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // \xC5\xBF is U+017F in UTF-8. Unicode case mapping turns it into S, but comparing
             // only ASCII case keeps this name apart from the real sheet's, which follows it.
             const QByteArray name = "xl/work\xC5\xBF" "heets/sheet1.xml";
             entries.insert(4, OtherPhoneBookEntries(pack, name)[4]);
         },
         member},
        {"a sheet's name with a Kelvin sign (U+212A) before the sheet", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // \xE2\x84\xAA is U+212A, which Unicode folds to k; under ASCII-only comparison the
             // name stays distinct and is not taken for the sheet.
             const QByteArray name = "xl/wor\xE2\x84\xAA" "sheets/sheet1.xml";
             entries.insert(4, OtherPhoneBookEntries(pack, name)[4]);
         },
         member},
        // Two entries of a part the reading opens leave which is the part to guess.
        {"the sheet's entry twice", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // An entry with exactly the sheet's name, holding the other phone.
             entries.append(OtherPhoneBookEntries(pack)[4]);
         },
         damaged},
        {"the shared strings twice, in another case and with other separators",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Once separators and ASCII case are set aside, the backslash name in other letter
             // case is the strings part again, so that part is found twice.
             entries.insert(5, pack("XL\\SharedStrings.xml", StringsPart({"张伟"})));
         },
         damaged},
        {"a part the reading never opens twice", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) { entries.append(entries[0]); }, member},
        // The workbook's XML read by namespace and place, as other readers read it.
        {"a sheet's id of another namespace after its relationship's", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // An x:id of the foreign namespace follows r:id and names rId9. Only the id in the
             // relationships namespace counts, so sheet1 is read.
             WithOtherSheet(entries, pack,
                            WorkbookPart().replace("r:id=\"rId1\"",
                                                   "r:id=\"rId1\"" + ForeignSpace + " x:id=\"rId9\""));
         },
         member},
        {"a sheet's plain id after its relationship's", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // An attribute without a prefix is in no namespace, so this id is not the
             // relationship id either.
             WithOtherSheet(entries, pack,
                            WorkbookPart().replace("r:id=\"rId1\"", "r:id=\"rId1\" id=\"rId9\""));
         },
         member},
        {"a sheet of another namespace in the workbook's extensions", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A sheet element of the foreign namespace inside the extension list adds no sheet;
             // ReadMembers also checks that only one name is listed.
             WithOtherSheet(entries, pack,
                            WorkbookPart(QByteArray(), "<extLst><ext uri=\"{0}\"" + ForeignSpace
                                                           + "><x:sheet name=\"Hidden\" "
                                                             "sheetId=\"2\" r:id=\"rId9\"/>"
                                                             "</ext></extLst>"));
         },
         member},
        {"a sheet outside the sheets", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Passed as properties, the extra sheet sits before sheets as a direct child of the
             // workbook, not inside sheets.
             WithOtherSheet(entries, pack,
                            WorkbookPart("<sheet name=\"Hidden\" sheetId=\"2\" r:id=\"rId9\"/>"));
         },
         member},
        {"a sheet in a choice of a namespace not read, the fallback's read", Zip64Sizes::None,
         false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             const QByteArray sheet = "<sheet name=\"会员\" sheetId=\"1\" r:id=\"rId1\"/>";
             // The choice requires x14, which is bound only so it can be named. The reader is
             // expected not to know that namespace and to read the fallback's sheet.
             WithOtherSheet(
                 entries, pack,
                 WorkbookPart().replace(
                     sheet, "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/"
                            "markup-compatibility/2006\"><mc:Choice xmlns:x14=\"http://schemas."
                            "microsoft.com/office/spreadsheetml/2009/9/main\" Requires=\"x14\">"
                            "<sheet name=\"Hidden\" sheetId=\"2\" r:id=\"rId9\"/></mc:Choice>"
                            "<mc:Fallback>" + sheet + "</mc:Fallback></mc:AlternateContent>"));
         },
         member},
        {"a relationship of another namespace after the sheet's", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             WithOtherSheet(entries, pack, WorkbookPart());
             // The second relationship with Id rId1 belongs to the foreign namespace, so it is
             // neither a relationship nor a repeat of rId1.
             entries[2] = pack(entries[2].name,
                               WorkbookRelations(QByteArray(),
                                                 "<x:Relationship" + ForeignSpace
                                                     + " Id=\"rId1\" Type=\"http://schemas."
                                                       "openxmlformats.org/officeDocument/2006/"
                                                       "relationships/worksheet\" Target=\""
                                                       "worksheets/sheet2.xml\"/>"));
         },
         member},
        {"two relationships of one id", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             WithOtherSheet(entries, pack, WorkbookPart());
             // Two real relationships both carry rId1 and lead to two different sheets, so the
             // workbook is refused.
             entries[2] = pack(entries[2].name,
                               WorkbookRelations(QByteArray(),
                                                 Relationship("rId1", "worksheet",
                                                              "worksheets/sheet2.xml")));
         },
         damaged},
        {"a type of another namespace named as shared strings first", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Listed first, this type ends in sharedStrings but is not the SpreadsheetML type.
             // xl/otherStrings.xml must therefore not be read, and A1 stays the member's name.
             entries[2] = pack(entries[2].name,
                               WorkbookRelations(Relationship("rId8",
                                                              "http://example.invalid/"
                                                              "sharedStrings",
                                                              "otherStrings.xml")));
             entries.append(pack("xl/otherStrings.xml", StringsPart({"李四"})));
         },
         member},
        {"a type of another namespace named as the office document first", Zip64Sizes::None,
         false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The workbook's relationships drop rId9, so sheet2 can only be reached through
             // xl/other.xml, whose relationships point at sheet2. The foreign officeDocument
             // listed first must not lead the reading there.
             WithOtherSheet(entries, pack, WorkbookPart());
             entries[2] = pack(entries[2].name, WorkbookRelations(QByteArray()));
             entries[1] = pack(entries[1].name,
                               RelationshipsPart(Relationship("rId8",
                                                              "http://example.invalid/"
                                                              "officeDocument",
                                                              "xl/other.xml")
                                                 + Relationship("rId1", "officeDocument",
                                                                "xl/workbook.xml")));
             entries.append(pack("xl/other.xml", WorkbookPart()));
             entries.append(pack("xl/_rels/other.xml.rels",
                                 WorkbookRelations(QByteArray()).replace("sheet1", "sheet2")));
         },
         member},
        {"two shared strings relationships", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Two shared strings relationships lead to different parts, so A1's index would have
             // two readings: refused.
             entries[2] = pack(entries[2].name,
                               WorkbookRelations(QByteArray(),
                                                 Relationship("rId8", "sharedStrings",
                                                              "otherStrings.xml")));
             entries.append(pack("xl/otherStrings.xml", StringsPart({"李四"})));
         },
         damaged},
        {"two office document relationships", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Two office document relationships lead to different parts, so the workbook is
             // refused.
             entries[1] = pack(entries[1].name,
                               RelationshipsPart(Relationship("rId1", "officeDocument",
                                                              "xl/workbook.xml")
                                                 + Relationship("rId2", "officeDocument",
                                                                "xl/other.xml")));
             entries.append(pack("xl/other.xml", WorkbookPart()));
         },
         damaged},
        // A relationship repeated to the same part is one, as some spreadsheet programs write
        // the shared strings' several times.
        {"the office document's relationship twice, the part named another way",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // /XL/Workbook.xml from the root, in other letter case, is the same part as
             // xl/workbook.xml, so the two relationships count as one.
             entries[1] = pack(entries[1].name,
                               RelationshipsPart(Relationship("rId1", "officeDocument",
                                                              "xl/workbook.xml")
                                                 + Relationship("rId2", "officeDocument",
                                                                "/XL/Workbook.xml")));
         },
         member},
        {"the shared strings' relationship three times, the part absent, no text needing it",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Removes the strings part while rId2, rId4 and rId5 still name it. The member's name
             // moves into an inline string, so no cell needs the strings.
             entries.removeAt(5);
             entries[2] = pack(entries[2].name,
                               WorkbookRelations(QByteArray(),
                                                 Relationship("rId4", "sharedStrings",
                                                              "sharedStrings.xml")
                                                     + Relationship("rId5", "sharedStrings",
                                                                    "sharedStrings.xml")));
             WithRow(entries, pack,
                     QByteArray(NameAndPhone)
                         .replace("t=\"s\"><v>0</v>", "t=\"inlineStr\"><is><t>张三</t></is>"));
         },
         member},
        {"the relationships' root with an id, type and target of its own", Zip64Sizes::None,
         false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The root element carries attributes that would be a shared strings relationship if
             // read as one. No child relationship names strings, so they come from
             // xl/sharedStrings.xml by its usual name, not from otherStrings.xml.
             entries[2] = pack(entries[2].name,
                               RelationshipsPart(Relationship("rId1", "worksheet",
                                                              "worksheets/sheet1.xml")
                                                 + Relationship("rId3", "styles", "styles.xml"))
                                   .replace("<Relationships ",
                                            "<Relationships Id=\"rId8\" Type=\"http://schemas."
                                            "openxmlformats.org/officeDocument/2006/"
                                            "relationships/sharedStrings\" Target=\""
                                            "otherStrings.xml\" "));
             entries.append(pack("xl/otherStrings.xml", StringsPart({"李四"})));
         },
         member},
        {"a cell's value of another namespace after its own", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A v of the foreign namespace after the cell's own v is not its value.
             WithRow(entries, pack,
                     QByteArray(NameAndPhone)
                         .replace("</v></c></row>", "</v><x:v" + ForeignSpace
                                                        + ">66666666666</x:v></c></row>"));
         },
         member},
        // Two prefixes of one namespace make one name of the cell's two types.
        {"a cell's type twice, by two prefixes of one namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // p and q are bound to one namespace, so p:t and q:t are the same attribute twice,
             // which XML namespaces forbid: refused.
             entries[4] = pack(entries[4].name,
                               SuiteSheetPart(QByteArray(NameAndPhone)
                                                  .replace("t=\"n\"", "p:t=\"n\" q:t=\"n\""))
                                   .replace("<worksheet ",
                                            "<worksheet xmlns:p=\"http://example.invalid/x\" "
                                            "xmlns:q=\"http://example.invalid/x\" "));
         },
         damaged},
        {"a value in the cell's extensions", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A v inside the cell's extension list is not the cell's value.
             WithRow(entries, pack,
                     QByteArray(NameAndPhone)
                         .replace("</v></c></row>", "</v><extLst><ext uri=\"{0}\"><v>"
                                                    "66666666666</v></ext></extLst></c></row>"));
         },
         member},
        {"a row and cell of another namespace", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A row of the foreign namespace adds no second row, so ReadMembers returns only row
             // 1.
             WithRow(entries, pack,
                     NameAndPhone + "<x:row" + ForeignSpace
                         + " r=\"2\"><x:c r=\"A2\" t=\"inlineStr\"><x:is><x:t>李四</x:t></x:is>"
                           "</x:c></x:row>");
         },
         member},
        {"a shared string's text of another namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The item closes its t, adds an x:t of the foreign namespace and opens an empty t.
             // The string's text is therefore the member's name alone.
             entries[5] = pack(entries[5].name,
                               StringsPart({"张三</t><x:t" + ForeignSpace + ">9</x:t><t>"}));
         },
         member},
        {"a shared string's text in a child it does not have", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A t inside the unknown child u is not part of the item's text.
             entries[5] = pack(entries[5].name, StringsPart({"张三</t><u><t>9</t></u><t>"}));
         },
         member},
        {"an inline string's texts of another namespace and in a child it does not have",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Both kinds of extra t are left out of the inline string, as they are for shared
             // strings.
             WithRow(entries, pack,
                     QByteArray(NameAndPhone)
                         .replace("t=\"s\"><v>0</v>",
                                  "t=\"inlineStr\"><is><t>张三</t><x:t" + ForeignSpace
                                      + ">9</x:t><u><t>9</t></u></is>"));
         },
         member},
        // A choice's prefixes in the scope of the choice: bound again on an element between
        // it and the root, to a namespace not read, they leave the fallback to read.
        {"a choice of rows, its prefix bound again on the sheet data", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The x in Requires is resolved where the choice stands, inside the sheetData that
             // rebinds it, not at the root. So the fallback's 13900000003 is read.
             entries[4] = pack(
                 entries[4].name,
                 SuiteSheetPart(Alternate("x",
                                          QByteArray(NameAndPhone)
                                              .replace("13900000003", "66666666666"),
                                          NameAndPhone))
                     .replace("<worksheet ", "<worksheet" + BoundOnTheRoot)
                     .replace("<sheetData>", "<sheetData" + ForeignSpace + ">"));
         },
         member},
        {"a choice of two prefixes, the second bound again on the sheet data", Zip64Sizes::None,
         false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // x still means SpreadsheetML but y is rebound to a foreign namespace. A choice needs
             // every listed prefix understood, so the fallback is read.
             entries[4] = pack(
                 entries[4].name,
                 SuiteSheetPart(Alternate("x y",
                                          QByteArray(NameAndPhone)
                                              .replace("13900000003", "66666666666"),
                                          NameAndPhone))
                     .replace("<worksheet ", "<worksheet" + BoundOnTheRoot + " xmlns:y=\""
                                                 + SpreadsheetSpace + "\" ")
                     .replace("<sheetData>",
                              "<sheetData xmlns:y=\"http://example.invalid/y\">"));
         },
         member},
        {"a choice of cells, its prefix bound again on the row", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             const QByteArray cells = "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"n\">"
                                      "<v>13900000003</v></c>";
             // The choice sits among cells, inside a row that rebinds x.
             entries[4] = pack(
                 entries[4].name,
                 SuiteSheetPart("<row r=\"1\"" + ForeignSpace + ">"
                                + Alternate("x",
                                            QByteArray(cells).replace("13900000003",
                                                                      "66666666666"),
                                            cells)
                                + "</row>")
                     .replace("<worksheet ", "<worksheet" + BoundOnTheRoot));
         },
         member},
        {"a choice of values, its prefix bound again on the cell", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The choice sits among values, inside a cell that rebinds x, and the fallback's v
             // gives the phone.
             entries[4] = pack(
                 entries[4].name,
                 SuiteSheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                                "t=\"n\""
                                + ForeignSpace + ">"
                                + Alternate("x", "<v>66666666666</v>", "<v>13900000003</v>")
                                + "</c></row>")
                     .replace("<worksheet ", "<worksheet" + BoundOnTheRoot));
         },
         member},
        {"a choice of sheets, its prefix bound again on the sheets", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             const QByteArray sheet = "<sheet name=\"会员\" sheetId=\"1\" r:id=\"rId1\"/>";
             // The choice sits among sheets, inside a sheets element that rebinds x, so the
             // fallback's sheet is the only one.
             WithOtherSheet(
                 entries, pack,
                 WorkbookPart()
                     .replace("<workbook ", "<workbook" + BoundOnTheRoot)
                     .replace("<sheets>" + sheet,
                              "<sheets" + ForeignSpace + ">"
                                  + Alternate("x",
                                              "<sheet name=\"Hidden\" sheetId=\"2\" "
                                              "r:id=\"rId9\"/>",
                                              sheet)));
         },
         member},
        {"a choice of texts, its prefix bound again on the string item", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // StringsPart({""}) gives one item with an empty t. That markup is swapped for an si
             // that rebinds x around a choice of two texts, and the fallback's name must be read.
             entries[5] = pack(entries[5].name,
                               StringsPart({""})
                                   .replace("<sst ", "<sst" + BoundOnTheRoot)
                                   .replace("<si><t xml:space=\"preserve\"></t></si>",
                                            "<si" + ForeignSpace + ">"
                                                + Alternate("x", "<t>李四</t>", "<t>张三</t>")
                                                + "</si>"));
         },
         member},
        // A sheet in another encoding than UTF-8 or UTF-16, which readers would read two
        // ways: in GBK, 乚 (81 5D) ends in the byte of "]"; in UTF-7 "+ADw-" is "<"; in
        // ISO-2022-JP a line end goes back to ASCII for one decoder and not for another; a GBK
        // byte 0x81 before a space is no character.
        {"a choice of rows, its prefix bound again past a CDATA section of GBK",
         Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The whole sheet, with its declaration now naming GBK, is encoded to GBK bytes.
             // Where the CDATA section ends depends on how those bytes are decoded, so the reading
             // is expected to refuse.
             entries[4] = pack(entries[4].name,
                               QStringEncoder("GBK")(QString::fromUtf8(
                                   ReboundChoiceOfRows("<![CDATA[乚]><?]]><sheetData")
                                       .replace("encoding=\"UTF-8\"", "encoding=\"GBK\""))));
         },
         damaged},
        {"a choice of rows, its prefix bound again on a sheet data of UTF-7", Zip64Sizes::None,
         false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // "+ADw-sheetData" is a sheetData start tag only to a reader that decodes UTF-7, so
             // the sheet is refused.
             entries[4] = pack(entries[4].name,
                               ReboundChoiceOfRows("+ADw-sheetData")
                                   .replace("encoding=\"UTF-8\"", "encoding=\"UTF-7\""));
         },
         damaged},
        {"a sheet of ISO-2022-JP, two-byte characters up to a line end", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A comment holding an escape into two-byte characters up to a line end. Decoders
             // differ on where that run ends, and with it where the comment ends.
             entries[4] = pack(entries[4].name,
                               SheetDeclaring("ISO-2022-JP",
                                              "<!-- \x1B$BA]]>\nZ<![CDATA[ -->"));
         },
         damaged},
        {"a sheet of GBK with a byte of no character", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // In GBK, byte 0x81 followed by a space decodes to no character.
             entries[4] = pack(entries[4].name,
                               SheetDeclaring("GBK", "<!-- \x81 -->"));
         },
         damaged},
        {"a sheet of UTF-16 with a surrogate out of its pair", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // A lone low surrogate U+DC00 in a comment of a UTF-16LE sheet that starts with a
             // byte order mark.
             entries[4] = pack(entries[4].name,
                               QStringEncoder(QStringConverter::Utf16LE,
                                              QStringConverter::Flag::WriteBom)(
                                   QString::fromUtf8(SheetDeclaring("UTF-16"))
                                       .replace(QStringLiteral("<sheetData>"),
                                                QStringLiteral("<!-- ") + QChar(0xDC00)
                                                    + QStringLiteral(" --><sheetData>"))));
         },
         damaged},
        {"a sheet of UTF-16BE without a mark that declares UTF-16", Zip64Sizes::None, false,
         false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Big-endian UTF-16 without a byte order mark. Its declaration still names UTF-16,
             // and the sheet reads.
             entries[4] = pack(entries[4].name,
                               QStringEncoder(QStringConverter::Utf16BE)(
                                   QString::fromUtf8(SheetDeclaring("UTF-16"))));
         },
         member},
        {"a sheet in UTF-16 that declares it", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // Little-endian UTF-16 with a byte order mark, matching its declaration.
             entries[4] = pack(entries[4].name,
                               QStringEncoder(QStringConverter::Utf16LE,
                                              QStringConverter::Flag::WriteBom)(
                                   QString::fromUtf8(SheetDeclaring("UTF-16"))));
         },
         member},
        // Declarations as writers write them read. One XML 1.0 does not allow is damage to
        // every reader: a second encoding (in GBK the last byte of 中 and the "]" after it are
        // one character, so that the CDATA section would run on into the comment that holds
        // another sheet data), one out of order, one without its version.
        {"a declaration without standalone", Zip64Sizes::None, false, false, DeflatedEntry,
         WithDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), member},
        {"a declaration of the version alone", Zip64Sizes::None, false, false, DeflatedEntry,
         WithDeclaration("<?xml version=\"1.0\"?>"), member},
        {"a declaration after a UTF-8 mark", Zip64Sizes::None, false, false, DeflatedEntry,
         WithDeclaration("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" "
                         "standalone=\"yes\"?>"),
         member},
        {"a declaration in single quotes, a space before its end", Zip64Sizes::None, false,
         false, DeflatedEntry,
         WithDeclaration("<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>"), member},
        {"a declaration with white space around its equals signs", Zip64Sizes::None, false,
         false, DeflatedEntry,
         WithDeclaration("<?xml version = \"1.0\"\tencoding= 'utf-8'\nstandalone =\"no\"?>"),
         member},
        {"a declaration naming UTF-8 and then GBK", Zip64Sizes::None, false, false,
         DeflatedEntry,
         WithDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"GBK\"?>",
                         "<![CDATA[中]]><!--]]><sheetData><row r=\"1\"><c r=\"A1\" "
                         "t=\"inlineStr\"><is><t>李四</t></is></c><c r=\"B1\"><v>66666666666"
                         "</v></c></row></sheetData>-->"),
         damaged},
        {"a declaration of standalone before encoding", Zip64Sizes::None, false, false,
         DeflatedEntry,
         WithDeclaration("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?>"),
         damaged},
        {"a declaration without its version", Zip64Sizes::None, false, false, DeflatedEntry,
         WithDeclaration("<?xml encoding=\"UTF-8\"?>"), damaged},
        // A declaration as long as one may be reads, a longer one is damage, whichever reading
        // reads the sheet.
        {"a declaration at its limit, as plain text", Zip64Sizes::None, false, false,
         DeflatedEntry, WithLongDeclaration(excel::DeclarationLimit, false), member},
        {"a declaration at its limit, as XML", Zip64Sizes::None, false, false, DeflatedEntry,
         WithLongDeclaration(excel::DeclarationLimit, true), member},
        {"a declaration a byte past its limit, as XML", Zip64Sizes::None, false, false,
         DeflatedEntry, WithLongDeclaration(excel::DeclarationLimit + 1, true), damaged},
        {"a declaration of 200,000 bytes, as plain text", Zip64Sizes::None, false, false,
         DeflatedEntry, WithLongDeclaration(200000, false), damaged},
        {"a declaration of 200,000 bytes, as XML", Zip64Sizes::None, false, false,
         DeflatedEntry, WithLongDeclaration(200000, true), damaged},
        // A cell's value as its type says: its inline string for an inline string, its value
        // for any other type; read as plain text or, past a comment, by the XML reader.
        {"cells of a value and an inline string, as plain text", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) { WithRow(entries, pack, ValueAndInline); },
         {{QStringLiteral("张三"), QStringLiteral("13900000003"), QStringLiteral("王五"),
           QString()}}},
        {"cells of a value and an inline string, as XML", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // The empty comment sends the row to the XML reader, which must give the same texts
             // as the plain-text reading: str and n take v, inlineStr takes is.
             WithRow(entries, pack,
                     QByteArray(ValueAndInline).replace("<row r=\"1\">", "<row r=\"1\"><!---->"));
         },
         {{QStringLiteral("张三"), QStringLiteral("13900000003"), QStringLiteral("王五"),
           QString()}}},
        // A macro sheet's root is of its own namespace, its sheet data of SpreadsheetML.
        {"a macro sheet", Zip64Sizes::None, false, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // rId1 now has the macrosheet type from the Microsoft relationships namespace.
             entries[2] = pack(entries[2].name,
                               RelationshipsPart(
                                   Relationship("rId1",
                                                "http://schemas.microsoft.com/office/2006/"
                                                "relationships/xlMacrosheet",
                                                "macrosheets/sheet1.xml")
                                   + Relationship("rId2", "sharedStrings", "sharedStrings.xml")
                                   + Relationship("rId3", "styles", "styles.xml")));
             // The sheet moves to xl/macrosheets/sheet1.xml and its root becomes xm:macrosheet.
             // sheetData, the rows and the cells keep the SpreadsheetML default namespace and read
             // as before.
             entries[4] = pack("xl/macrosheets/sheet1.xml",
                               SuiteSheetPart(NameAndPhone)
                                   .replace("<worksheet ",
                                            "<xm:macrosheet xmlns:xm=\"http://schemas.microsoft."
                                            "com/office/excel/2006/main\" ")
                                   .replace("</worksheet>", "</xm:macrosheet>"));
         },
         member},
        // Books of the formats before SpreadsheetML, which no reader reads: no workbook.
        {"a book of the spreadsheetml/2006/5 namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // With all four parts in an older namespace, the reason must be the no-workbook one
             // rather than damage.
             InSpace(entries, pack, "http://schemas.openxmlformats.org/spreadsheetml/2006/5/main");
         },
         damaged, "不是Excel文件"},
        {"a book of the spreadsheetml/2006/7 namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             InSpace(entries, pack, "http://schemas.openxmlformats.org/spreadsheetml/2006/7/main");
         },
         damaged, "不是Excel文件"},
        {"a book of the office/excel/2006/2 namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             InSpace(entries, pack, "http://schemas.microsoft.com/office/excel/2006/2");
         },
         damaged, "不是Excel文件"},
        {"a book of the office/excel/2005/8 namespace", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             InSpace(entries, pack, "http://schemas.microsoft.com/office/excel/2005/8/workbook");
         },
         damaged, "不是Excel文件"},
        {"an entry's name of the sheet's and a NUL byte", Zip64Sizes::None, false, false,
         DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack pack) {
             // 26 bytes: the sheet's 24-byte name, a NUL and x. A reader that cut names at the NUL
             // would see the sheet's entry twice.
             entries.append(OtherPhoneBookEntries(
                 pack, QByteArray("xl/worksheets/sheet1.xml\0x", 26))[4]);
         },
         damaged},
        // One entry more than any workbook has, built in memory: refused before it is read.
        {"a directory of 1,048,577 entries", Zip64Sizes::None, true, false, DeflatedEntry,
         [](QList<ZipEntry> &entries, Pack) {
             // Copies the first entry's record 1,048,577 − 7 = 1,048,570 times, bringing the
             // directory to 1,048,577 records. The reason expected is the too-large one.
             entries[0].directoryCopies = 1048577 - entries.size();
         },
         damaged, "太大"},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        // Each case starts from fresh entries and spoils them with the same pack, so repacked
        // entries match the case's deflated or stored form.
        QList<ZipEntry> entries = PhoneBookEntries(item.pack);
        item.spoil(entries, item.pack);
        QString error;
        EXPECT_EQ(ReadZip64(entries, item.sizes, item.zip64End, &error, item.offsetsInZip64,
                            item.rewrite),
                  item.rows)
            << error.toStdString();
        // Only refused cases check the reason; for a sound case the error is only printed when the
        // rows differ.
        if (item.rows.isEmpty()) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(item.refusal))) << error.toStdString();
        }
    }
}

// Every part is the one the relationships name, from the folder of the part they belong to or
// from the root, whatever the case of its name and whether its separators are "/" or "\\";
// parts no relationship names are taken by their usual names, in any case.
TEST(XlsxPackages, PartsAreFoundThroughTheirRelationshipsWhateverTheCaseAndSeparatorsOfTheirNames)
{
    // A1 holds the string at index 0 and B1 the date 45366 under style 1, as in MembersEntries.
    const QByteArray sheet = SheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                       "<c r=\"B1\" s=\"1\"><v>45366</v></c></row>");
    const QByteArray strings = StringsPart({"会员"});
    const QByteArray usual = Relationships({{"officeDocument", "xl/workbook.xml"}});
    const QByteArray workbookRelations =
        Relationships({{"worksheet", "worksheets/sheet1.xml"},
                       {"sharedStrings", "sharedStrings.xml"},
                       {"styles", "styles.xml"}});
    // Every case must read the same row. In the data/ case, ./lists/../lists/members.xml resolves
    // to data/lists/members.xml, ../common/texts.xml to common/texts.xml, and /common/looks.xml
    // from the root. An xl/sharedStrings.xml no relationship names is not read there.
    const struct {
        const char *name;
        Parts parts;
    } cases[] = {
        {"names in another case than the relationships give them",
         {{"_rels/.rels", usual},
          {"xl/_rels/Workbook.xml.rels",
           Relationships({{"worksheet", "worksheets/sheet1.xml"},
                          {"sharedStrings", "sharedStrings.xml"},
                          {"styles", "styles.xml"}})},
          {"xl/Workbook.xml", WorkbookPart()},
          {"xl/worksheets/Sheet1.xml", sheet},
          {"xl/SharedStrings.xml", strings},
          {"xl/STYLES.xml", StylesPart}}},
        {"strings and styles no relationship names, their usual names in lower case",
         {{"_rels/.rels", usual},
          {"xl/_rels/workbook.xml.rels", Relationships({{"worksheet", "worksheets/sheet1.xml"}})},
          {"xl/workbook.xml", WorkbookPart()},
          {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedstrings.xml", strings},
          {"xl/styles.xml", StylesPart}}},
        {"the workbook outside xl/, targets relative to it and from the root",
         {{"_rels/.rels", Relationships({{"officeDocument", "data/book.xml"}})},
          {"data/_rels/book.xml.rels",
           Relationships({{"worksheet", "./lists/../lists/members.xml"},
                          {"sharedStrings", "../common/texts.xml"},
                          {"styles", "/common/looks.xml"}})},
          {"data/book.xml", WorkbookPart()},
          {"data/lists/members.xml", sheet},
          {"common/texts.xml", strings},
          {"common/looks.xml", StylesPart},
          // Parts of the usual names that no relationship names are not read.
          {"xl/sharedStrings.xml", StringsPart({"别的"})}}},
        {"absolute targets",
         {{"_rels/.rels", Relationships({{"officeDocument", "/xl/workbook.xml"}})},
          {"xl/_rels/workbook.xml.rels",
           Relationships({{"worksheet", "/xl/worksheets/sheet1.xml"},
                          {"sharedStrings", "/xl/sharedStrings.xml"},
                          {"styles", "/xl/styles.xml"}})},
          {"xl/workbook.xml", WorkbookPart()},
          {"xl/worksheets/sheet1.xml", sheet},
          {"xl/sharedStrings.xml", strings},
          {"xl/styles.xml", StylesPart}}},
        {"names with Windows separators",
         {{"[Content_Types].xml", ContentTypes},
          {"_rels\\.rels", usual},
          {"xl\\_rels\\workbook.xml.rels", workbookRelations},
          {"xl\\workbook.xml", WorkbookPart()},
          {"xl\\worksheets\\sheet1.xml", sheet},
          {"xl\\sharedStrings.xml", strings},
          {"xl\\styles.xml", StylesPart}}},
        {"names with Windows separators in another case, targets with them too",
         {{"[content_types].xml", ContentTypes},
          {"_rels\\.rels", usual},
          {"xl\\_rels\\workbook.xml.rels",
           Relationships({{"worksheet", "worksheets\\sheet1.xml"},
                          {"sharedStrings", ".\\sharedStrings.xml"},
                          {"styles", "\\xl\\styles.xml"}})},
          {"xl\\Workbook.xml", WorkbookPart()},
          {"XL\\worksheets\\Sheet1.xml", sheet},
          {"xl\\sharedstrings.xml", strings},
          {"xl\\Styles.xml", StylesPart}}},
        {"Windows separators, no package relationships",
         {{"xl\\_rels\\workbook.xml.rels", workbookRelations},
          {"xl\\workbook.xml", WorkbookPart()},
          {"xl\\worksheets\\sheet1.xml", sheet},
          {"xl\\sharedstrings.xml", strings},
          {"xl\\styles.xml", StylesPart}}},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        QString error;
        EXPECT_EQ(ReadPackage(item.parts, &error),
                  (QList<QStringList>{{QStringLiteral("会员"), QStringLiteral("2024-03-15"),
                                       QString(), QString()}}))
            << error.toStdString();
    }
    // A relationship that leads out of the package names no part, whatever its separators;
    // a name given twice, with either separator, is no one part.
    const auto outside = [&](const char *target) {
        // The sheet sits at the package root. From xl/, ../../sheet1.xml climbs above the root, so
        // it names no part, even though a sheet1.xml exists at the root.
        return Parts{{"_rels/.rels", usual},
                     {"xl/_rels/workbook.xml.rels", Relationships({{"worksheet", target}})},
                     {"xl/workbook.xml", WorkbookPart()},
                     {"sheet1.xml", sheet}};
    };
    // Entries with xl\worksheets\sheet1.xml and xl/worksheets/sheet1.xml both name the sheet part,
    // holding different sheets.
    const struct {
        const char *name;
        Parts parts;
    } refused[] = {
        {"../../sheet1.xml", outside("../../sheet1.xml")},
        {"..\\..\\sheet1.xml", outside("..\\..\\sheet1.xml")},
        {"a name given twice with either separator",
         {{"_rels/.rels", usual},
          {"xl/_rels/workbook.xml.rels", workbookRelations},
          {"xl/workbook.xml", WorkbookPart()},
          {"xl\\worksheets\\sheet1.xml", sheet},
          {"xl/worksheets/sheet1.xml", SheetPart("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
          {"xl/sharedStrings.xml", strings},
          {"xl/styles.xml", StylesPart}}},
    };
    for (const auto &item : refused) {
        SCOPED_TRACE(item.name);
        QString error;
        // Each must be refused as damaged: an empty list, with the damaged reason in error.
        EXPECT_TRUE(ReadPackage(item.parts, &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
    }
}

// The same cells in a workbook of each date system: serials count from 1900 or from 1904
// (a time of day stays a time) as the workbook properties that are the workbook element's own
// child in its namespace say, in either form of the spreadsheet namespace,
// dates written as ISO text read alike in both, escapes are decoded in every kind of text (an
// escaped NUL left out), and references in lower case place their cells.
TEST(XlsxCells, ReadAsTheWorkbookMeansThem)
{
    // Row 1 holds styled serials and a bare 42, with references in lower case. Row 2 holds t="d"
    // cells with ISO text, a duration, and a time on 1899-12-30. Rows 3 and 4 put _xHHHH_ escapes
    // in shared strings, formula results and inline strings.
    const QByteArray sheet = SheetPart(
        "<row r=\"1\"><c r=\"a1\" s=\"1\"><v>22291</v></c><c r=\"b1\" s=\"1\">"
        "<v>22291.385416666668</v></c><c r=\"c1\" s=\"1\"><v>0.385416666666667</v></c>"
        "<c r=\"d1\"><v>42</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>1965-01-11</v></c>"
        "<c r=\"B2\" t=\"d\"><v>2021-01-01T10:10:10</v></c>"
        "<c r=\"C2\" t=\"d\"><v>PT0H11M0.000S</v></c>"
        "<c r=\"D2\" t=\"d\" s=\"1\"><v>1899-12-30T09:15:00</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" t=\"s\"><v>1</v></c>"
        "<c r=\"C3\" t=\"str\"><f>A3&amp;\"x\"</f><v>甲_x000D__x000A_乙x</v></c>"
        "<c r=\"D3\" t=\"inlineStr\"><is><t>丙_x000d_丁_x005f_x000D_</t></is></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"B4\" t=\"str\"><f>A4</f>"
        "<v>戊_x0000_己</v></c><c r=\"C4\" t=\"inlineStr\"><is><t>_x0000_</t></is></c>"
        "<c r=\"D4\" t=\"inlineStr\"><is><t>_x0000__x0000_庚</t></is></c></row>");
    // These rows read alike in both systems. "_x005F_x000D_" keeps "_x000D_" as text, because
    // _x005F_ is an escaped underscore, and an unfinished "_x" stays. D3 shows lowercase hex
    // decoding. Each _x0000_ is dropped, so C4 reads empty.
    const QList<QStringList> bothSystems = {
        {"1965-01-11", "2021-01-01 10:10:10", "00:11:00", "09:15:00"},
        {"甲\r\n乙", "_x000D_ 与 _x", "甲\r\n乙x", "丙\r丁_x000D_"},
        {"戊己", "戊己", "", "庚"}};
    // 22291 in the 1900 system is 1961-01-10. B1's fraction adds 09:15:00 (0.3854… = 9.25 ÷ 24)
    // even though style 1 is a date format. C1, below one day, reads as a time, and D1 has no
    // style and stays 42.
    const QStringList from1900 = {"1961-01-10", "1961-01-10 09:15:00", "09:15:00", "42"};
    // The 1904 system adds 1,462 days, so the same 22291 reads as 1965-01-11. The time-only C1 is
    // unchanged.
    const QStringList from1904 = {"1965-01-11", "1965-01-11 09:15:00", "09:15:00", "42"};
    // Excel 2013 and later write workbook properties of their own after the sheets.
    const QByteArray laterProperties =
        "<extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
        "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
        "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext><ext uri=\"{79F54976-1DA5-4618-"
        "B147-4CDE4B953A38}\" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/"
        "2009/9/main\"><x14:workbookPr date1904=\"0\"/></ext></extLst>";
    // Extension properties saying 1904 with no workbookPr of the workbook's own; the case that
    // uses them expects the 1900 system.
    const QByteArray later1904 =
        "<extLst><ext uri=\"{79F54976-1DA5-4618-B147-4CDE4B953A38}\" "
        "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
        "<x14:workbookPr date1904=\"1\"/></ext></extLst>";
    const struct {
        const char *name;
        QByteArray workbook;
        // The expected first row for this workbook's date system.
        QStringList serials;
    } cases[] = {
        {"1900", WorkbookPart("<workbookPr defaultThemeVersion=\"124226\"/>"), from1900},
        {"1904", WorkbookPart("<workbookPr date1904=\"1\"/>"), from1904},
        {"1904 as true", WorkbookPart("<workbookPr date1904=\"true\"/>"), from1904},
        // A boolean's white space collapses, blanks, tabs and line ends alike.
        {"1904 with blanks", WorkbookPart("<workbookPr date1904=\" 1\"/>"), from1904},
        {"1904 as true between a tab and a line end",
         WorkbookPart("<workbookPr date1904=\"&#9;true &#10;\"/>"), from1904},
        {"1900 with blanks", WorkbookPart("<workbookPr date1904=\" 0 \"/>"), from1900},
        {"1900 as false with blanks", WorkbookPart("<workbookPr date1904=\"false  \"/>"),
         from1900},
        {"1904, later properties after it",
         WorkbookPart("<workbookPr date1904=\"1\"/>", laterProperties), from1904},
        {"1904, prefixed", WorkbookPart("<s:workbookPr xmlns:s=\"http://schemas.openxmlformats."
                                        "org/spreadsheetml/2006/main\" date1904=\"1\"/>",
                                        laterProperties),
         from1904},
        {"1904, strict",
         WorkbookPart("<workbookPr date1904=\"1\"/>", laterProperties)
             .replace("http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                      "http://purl.oclc.org/ooxml/spreadsheetml/main"),
         from1904},
        {"1900, later properties alone say 1904", WorkbookPart(QByteArray(), later1904), from1900},
        {"1900, properties of another namespace say 1904",
         WorkbookPart("<x14:workbookPr xmlns:x14=\"http://schemas.microsoft.com/office/"
                      "spreadsheetml/2009/9/main\" date1904=\"1\"/>"),
         from1900},
        {"1900, properties without the workbook's namespace say 1904",
         WorkbookPart("<workbookPr xmlns=\"\" date1904=\"1\"/>"), from1900},
        {"1900, properties below the workbook's own say 1904",
         WorkbookPart("<fileVersion><workbookPr date1904=\"1\"/></fileVersion>"), from1900},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        QString error;
        // Expected rows: the case's own first row, then the three rows both systems share.
        EXPECT_EQ(ReadPackage({{"_rels/.rels",
                                Relationships({{"officeDocument", "xl/workbook.xml"}})},
                               {"xl/_rels/workbook.xml.rels",
                                Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                               {"sharedStrings", "sharedStrings.xml"},
                                               {"styles", "styles.xml"}})},
                               {"xl/workbook.xml", item.workbook},
                               {"xl/worksheets/sheet1.xml", sheet},
                               {"xl/sharedStrings.xml",
                                StringsPart({"甲_x000D__x000A_乙", "_x005F_x000D_ 与 _x",
                                             "戊_x0000_己"})},
                               {"xl/styles.xml", StylesPart}},
                              &error),
                  QList<QStringList>{item.serials} + bothSystems)
            << error.toStdString();
    }
}

// The same numbers in the same number formats read alike from an .xls and an .xlsx: the code
// the file gives an id decides whether a number is a date, the id's built-in meaning only
// where it gives none, and an elapsed time shows its total hours, minutes or seconds.
TEST(XlsxCells, NumberFormatsReadAsTheXlsOfTheSameListReads)
{
    const QString none; // no code in the file: the id's built-in meaning
    // 555 of the 1,440 minutes in a day.
    const double quarterPastNine = (9 * 60 + 15) / 1440.0;
    // One cell: the format id, the code the file gives for that id (null for none), the number,
    // and the text both readers must give.
    struct Case {
        int formatId;
        QString code;
        double value;
        const char *text;
    };
    // In the 1900 list, ids 52, 50 and 14 carry codes without date parts and stay numbers,
    // although those ids are built-in dates. 1e12 keeps its digits under an elapsed-hours code. In
    // the 1904 list 43844 + 1,462 = 45306, so both lists give 2024-01-15. 2957003 is 9999-12-31,
    // while 2957003.5 and 2958465 stay numbers.
    const struct {
        bool from1904;
        QList<Case> cases;
    } systems[] = {
        {false,
         {{0, none, 4.5, "4.5"},
          // Ids of built-in date formats that the file gives codes of its own.
          {52, QStringLiteral("#,##0.00"), 42, "42"},
          {50, QStringLiteral("0.00%"), 0.25, "0.25"},
          {14, QStringLiteral("0.00"), 45306, "45306"},
          {57, QStringLiteral("yyyy\"年\"m\"月\""), 45306, "2024-01-15"},
          {176, QStringLiteral("yyyy-mm-dd"), 45306, "2024-01-15"},
          {31, none, 45306, "2024-01-15"},
          {55, none, quarterPastNine, "09:15:00"},
          // Elapsed times, built in as 46 and in codes of the file's own.
          {46, none, 1, "24:00:00"},
          {164, QStringLiteral("[h]:mm:ss"), 1.5, "36:00:00"},
          {165, QStringLiteral("[mm]:ss"), 1, "1440:00"},
          {166, QStringLiteral("[ss]"), 2.0 / 86400, "02"},
          {167, QStringLiteral("[hh]:mm"), -0.25, "-06:00:00"},
          {168, QStringLiteral("[h]:mm:ss;@"), 1e12, "1000000000000"},
          // A time of day that rounds to the next day stays one.
          {20, none, 0.9999999999, "00:00:00"}}},
        {true,
         {{52, QStringLiteral("#,##0.00"), -1234567.891, "-1234567.891"},
          {14, none, 43844, "2024-01-15"},
          {46, none, 1.5, "36:00:00"},
          {164, QStringLiteral("[mm]:ss"), 1, "1440:00"},
          // Day 0 is 1 January 1904 in a format of days, midnight in one of a time of day.
          {14, none, 0, "1904-01-01"},
          {170, QStringLiteral("yyyy-mm-dd"), 0, "1904-01-01"},
          {20, none, 0, "00:00:00"},
          {171, QStringLiteral("hh:mm:ss"), 0, "00:00:00"},
          {22, none, 0.9999999999, "00:00:00"},
          // Up to the last day; a number past it is no date and keeps the number it is.
          {14, none, 2957003, "9999-12-31"},
          {22, none, 2957003.5, "2957003.5"},
          {14, none, 2958465, "2958465"}}},
    };
    for (const auto &system : systems) {
        SCOPED_TRACE(system.from1904);
        // One sheet with the same name the .xlsx gives its sheet, so ReadMembers' name check holds
        // for both files.
        XlsWriting xls(QStringLiteral("会员"));
        if (system.from1904)
            xls.from1904();
        QByteArray formats;
        QByteArray styles;
        QByteArray rows;
        QList<QStringList> expected;
        for (int row = 0; row < system.cases.size(); ++row) {
            const Case &item = system.cases[row];
            // Each case gets its own style from the id and code, with the number in column A of
            // its own row.
            xls.number(row, 0, item.value, xls.style(item.formatId, item.code));
            const QByteArray id = QByteArray::number(item.formatId);
            // Only a case with a code adds a numFmt, so a null code leaves the id to its built-in
            // meaning in the .xlsx too.
            if (!item.code.isNull())
                formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\""
                    + item.code.toHtmlEscaped().toUtf8() + "\"/>";
            // One xf per case, in row order, so style index row picks that row's format.
            styles += "<xf numFmtId=\"" + id + "\"/>";
            // Seventeen significant digits bring the double back exactly, so the .xlsx cell holds
            // the same value as the .xls, for example quarterPastNine's 0.385416… in full.
            rows += "<row r=\"" + QByteArray::number(row + 1) + "\"><c r=\"A"
                + QByteArray::number(row + 1) + "\" s=\"" + QByteArray::number(row) + "\"><v>"
                + QByteArray::number(item.value, 'g', 17) + "</v></c></row>";
            // The text for column A, with three empty columns beside it to match what ReadMembers
            // returns.
            expected.append({QString::fromUtf8(item.text), QString(), QString(), QString()});
        }
        QTemporaryDir folder;
        const QString xlsName = folder.filePath(QStringLiteral("会员.xls"));
        QFile file(xlsName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xls.bytes());
        file.close();
        QString error;
        const auto reader = OpenWorkbook(xlsName, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        const std::optional<excel::SheetCells> cells = reader->readSheet(0, &error);
        ASSERT_TRUE(cells) << error.toStdString();
        // Compared as std::string, so a failure prints the texts readably.
        for (int row = 0; row < system.cases.size(); ++row)
            EXPECT_EQ(cells->text(row, 0).toStdString(), expected[row][0].toStdString())
                << ".xls, row " << row + 1;
        // numFmts holds the file's own codes, escaped for XML because codes can hold quotes;
        // cellXfs lists the styles in row order.
        const QByteArray stylesPart =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
            + formats + "</numFmts><cellXfs>" + styles + "</cellXfs></styleSheet>";
        // No shared strings, since every cell is a number. The workbook gets date1904 only for the
        // 1904 list.
        const QList<QStringList> xlsx = ReadPackage(
            {{"_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})},
             {"xl/_rels/workbook.xml.rels",
              Relationships({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}})},
             {"xl/workbook.xml",
              WorkbookPart(system.from1904 ? "<workbookPr date1904=\"1\"/>" : "")},
             {"xl/worksheets/sheet1.xml", SheetPart(rows)},
             {"xl/styles.xml", stylesPart}},
            &error);
        // Checks the row count first, so the loop below cannot index past a short list.
        ASSERT_EQ(xlsx.size(), expected.size()) << error.toStdString();
        for (int row = 0; row < system.cases.size(); ++row)
            EXPECT_EQ(xlsx[row].join(u'|').toStdString(), expected[row].join(u'|').toStdString())
                << ".xlsx, row " << row + 1;
    }
}
