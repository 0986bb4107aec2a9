// Workbooks made to hurt: each is read or refused with its reason, and none takes the
// process's memory. The program holds these cases alone, so that its peak is theirs.
#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_reader_parts.h"
#include "tests/support/xls_writing.h"
#include "tests/support/zip64_writing.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// What a reading of any workbook may take of the process's memory at its peak, in bytes.
constexpr qint64 ReadingMemory = 600LL * 1000 * 1000;

const QByteArray WorkbookXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray RelationsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray SheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>";
const QByteArray SheetEnd = "</sheetData></worksheet>";
const QByteArray SmallSheet = SheetStart
    + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>13800138000</t></is></c></row>"
    + SheetEnd;

// A part's bytes as a raw deflate stream: `start`, `filler` `repeats` times, then `end`,
// with its checksum and unpacked size. Each piece is compressed on its own and flushed, so
// that the filler is compressed once however often it repeats.
struct RawPart {
    QByteArray compressed;
    uLong crc = crc32(0, nullptr, 0);
    qint64 size = 0;
};

QByteArray DeflatePiece(const QByteArray &bytes, int flush, int level = Z_BEST_COMPRESSION)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

RawPart RepeatedPart(const QByteArray &start, const QByteArray &filler, qint64 repeats,
                     const QByteArray &end)
{
    RawPart part;
    part.compressed = DeflatePiece(start, Z_FULL_FLUSH);
    const QByteArray piece = DeflatePiece(filler, Z_FULL_FLUSH);
    part.crc = crc32(part.crc, reinterpret_cast<const Bytef *>(start.constData()),
                     static_cast<uInt>(start.size()));
    const uLong fillerCrc = crc32(0, reinterpret_cast<const Bytef *>(filler.constData()),
                                  static_cast<uInt>(filler.size()));
    for (qint64 index = 0; index < repeats; ++index) {
        part.compressed += piece;
        part.crc = crc32_combine(part.crc, fillerCrc, filler.size());
    }
    part.compressed += DeflatePiece(end, Z_FINISH);
    part.crc = crc32(part.crc, reinterpret_cast<const Bytef *>(end.constData()),
                     static_cast<uInt>(end.size()));
    part.size = start.size() + filler.size() * repeats + end.size();
    return part;
}

RawPart PlainPart(const QByteArray &bytes)
{
    return RepeatedPart(bytes, QByteArray(), 0, QByteArray());
}

// The archive's entries in order: a name and its part.
using Entries = std::vector<std::pair<const char *, RawPart>>;

Entries Workbook(const RawPart &sheet)
{
    return {{"xl/workbook.xml", PlainPart(WorkbookXml)},
            {"xl/_rels/workbook.xml.rels", PlainPart(RelationsXml)},
            {"xl/worksheets/sheet1.xml", sheet}};
}

QByteArray ZipBytes(const QString &folder, const Entries &entries)
{
    const QString fileName = folder + QStringLiteral("/made.zip");
    zipFile zip = zipOpen64(QFile::encodeName(fileName).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, part] : entries) {
        zip_fileinfo info{};
        const bool large = part.size >= 0xFFFFFFFFLL;
        zipOpenNewFileInZip2_64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_COMPRESSION, 1, large ? 1 : 0);
        zipWriteInFileInZip(zip, part.compressed.constData(),
                            static_cast<unsigned>(part.compressed.size()));
        zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(part.size), part.crc);
    }
    zipClose(zip, nullptr);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    return bytes;
}

struct HostileCase {
    const char *name;
    std::function<QByteArray(const QString &folder)> make;
    // A part of the refusal, or nothing when the file reads.
    const char *refusal;
    // For a file that reads: a cell (row, column) and its text, and the sheet's size.
    int row = 0;
    int column = 0;
    const char *text = "";
    int rows = 0;
    int columns = 0;
};

// 10,000 rows, each with one cell in the last column (XFD).
QByteArray LastColumnRows(const QString &folder)
{
    QByteArray xml = SheetStart;
    for (int row = 1; row <= 10000; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"XFD" + QByteArray::number(row)
            + "\"><v>" + QByteArray::number(row) + "</v></c></row>";
    xml += SheetEnd;
    return ZipBytes(folder, Workbook(PlainPart(xml)));
}

// The sheet part unpacks to 1 GiB of spaces inside the sheet data: well formed, and a
// thousand times its packed size.
QByteArray SheetBomb(const QString &folder)
{
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024,
                                                  SheetEnd)));
}

// The same sheet, its size given as that of a small part: the unpacking outgrows what the
// archive says.
QByteArray LyingSheetBomb(const QString &folder)
{
    RawPart sheet = RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024, SheetEnd);
    sheet.size = 4096;
    return ZipBytes(folder, Workbook(sheet));
}

QList<ZipEntry> Zip64Entries(const Entries &entries)
{
    QList<ZipEntry> zipped;
    for (const auto &[name, part] : entries)
        zipped.append(ZipEntry{name, part.compressed, static_cast<quint32>(part.crc), part.size});
    return zipped;
}

// The archive of the entries as streaming writers write it, its sizes in zip64 fields.
QByteArray Zip64Bytes(const Entries &entries)
{
    return Zip64Archive(Zip64Entries(entries), Zip64Sizes::Both);
}

// The sheet bomb with its sizes in zip64 fields, and again with them giving the size of a
// small part.
QByteArray Zip64SheetBomb(const QString &)
{
    return Zip64Bytes(Workbook(RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024, SheetEnd)));
}

QByteArray Zip64LyingBomb(const QString &)
{
    RawPart sheet = RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024, SheetEnd);
    sheet.size = 4096;
    return Zip64Bytes(Workbook(sheet));
}

// The sheet bomb in a workbook whose names have Windows separators: bounded as under any name.
QByteArray BackslashBomb(const QString &folder)
{
    return ZipBytes(folder, {{"xl\\workbook.xml", PlainPart(WorkbookXml)},
                             {"xl\\_rels\\workbook.xml.rels", PlainPart(RelationsXml)},
                             {"xl\\worksheets\\sheet1.xml",
                              RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024, SheetEnd)}});
}

// The sheet's name twice, the bomb first (with other separators and case) and a small sheet
// after it: which is the part is not for the reading to guess, and neither is unpacked.
QByteArray TwinNameBomb(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.insert(entries.begin() + 2,
                   {"XL\\Worksheets\\Sheet1.xml",
                    RepeatedPart(SheetStart, QByteArray(MiB, ' '), 1024, SheetEnd)});
    return ZipBytes(folder, entries);
}

// The most entries a directory holds (1,048,576): the small book's, and the directory's
// record of a part that no reading needs again and again.
QByteArray ManyEntries(const QString &)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.emplace_back("docProps/app.xml", PlainPart("<Properties/>"));
    QList<ZipEntry> zipped = Zip64Entries(entries);
    zipped.last().directoryCopies = 1048576 - zipped.size();
    return Zip64Archive(zipped, Zip64Sizes::Both, true);
}

// A readable workbook with a 1 GiB part that no reading needs.
QByteArray UnusedBomb(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.emplace_back("docProps/custom.xml",
                         RepeatedPart("<Properties>", QByteArray(MiB, ' '), 1024,
                                      "</Properties>"));
    return ZipBytes(folder, entries);
}

// 10 million shared strings in a few hundred kB.
QByteArray ManyStrings(const QString &folder)
{
    QByteArray items;
    for (int index = 0; index < 10000; ++index)
        items += "<si><t>x</t></si>";
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.emplace_back(
        "xl/sharedStrings.xml",
        RepeatedPart("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "count=\"10000000\" uniqueCount=\"10000000\">",
                     items, 1000, "</sst>"));
    return ZipBytes(folder, entries);
}

// A readable workbook cut short in its sheet's data, and at its end.
QByteArray CutInside(const QString &folder)
{
    QByteArray xml = SheetStart;
    for (int row = 1; row <= 2000; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row)
            + "\"><v>" + QByteArray::number(row * 7919) + "</v></c></row>";
    xml += SheetEnd;
    RawPart sheet = PlainPart(xml);
    sheet.compressed.chop(sheet.compressed.size() / 2);
    return ZipBytes(folder, Workbook(sheet));
}

QByteArray CutAtEnd(const QString &folder)
{
    const QByteArray bytes = ZipBytes(folder, Workbook(PlainPart(SmallSheet)));
    return bytes.left(bytes.size() - 10);
}

// The largest sheet a spreadsheet program makes, 1,048,576 rows of three columns: a number,
// a shared string and a text.
QByteArray LargestSheet(const QString &folder)
{
    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int index = 0; index < 1000; ++index)
        strings += "<si><t>会员" + QByteArray::number(index) + "</t></si>";
    strings += "</sst>";
    RawPart sheet;
    {
        QByteArray xml = SheetStart;
        xml.reserve(160 * MiB);
        for (int row = 1; row <= 1048576; ++row) {
            const QByteArray number = QByteArray::number(row);
            xml += "<row r=\"" + number + "\"><c r=\"A" + number + "\"><v>"
                + QByteArray::number(13900000000LL + row) + "</v></c><c r=\"B" + number
                + "\" t=\"s\"><v>" + QByteArray::number(row % 1000) + "</v></c><c r=\"C" + number
                + "\" t=\"str\"><v>备注" + number + "</v></c></row>";
        }
        xml += SheetEnd;
        sheet.compressed = DeflatePiece(xml, Z_FINISH, Z_BEST_SPEED);
        sheet.crc = crc32(sheet.crc, reinterpret_cast<const Bytef *>(xml.constData()),
                          static_cast<uInt>(xml.size()));
        sheet.size = xml.size();
    }
    Entries entries = Workbook(sheet);
    entries.emplace_back("xl/sharedStrings.xml", PlainPart(strings));
    return ZipBytes(folder, entries);
}

const QByteArray StringsStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
const QByteArray SharedCellSheet = SheetStart
    + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + SheetEnd;

// A workbook whose sheet is `sheet` and whose shared strings are `strings`.
Entries WithStrings(const RawPart &sheet, const RawPart &strings)
{
    Entries entries = Workbook(sheet);
    entries.emplace_back("xl/sharedStrings.xml", strings);
    return entries;
}

// `count` references to an internal entity, declared in the part's document type.
QByteArray EntityPart(const QByteArray &root, const QByteArray &entity, int count,
                      const QByteArray &before, const QByteArray &after)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE " + root + " [<!ENTITY e \""
        + entity + "\">]>" + before + QByteArray("&e;").repeated(count) + after;
}

// A 2 kB file whose shared string refers 100,000 times to an entity of 4,000 characters.
QByteArray EntityInSharedString(const QString &folder)
{
    const QByteArray strings = EntityPart(
        "sst", QByteArray(4000, 'x'), 100000,
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>",
        "</t></si></sst>");
    return ZipBytes(folder, WithStrings(PlainPart(SharedCellSheet), PlainPart(strings)));
}

// The same in an inline string of the sheet.
QByteArray EntityInInlineString(const QString &folder)
{
    const QByteArray sheet = EntityPart(
        "worksheet", QByteArray(4000, 'x'), 100000,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
        "</t></is></c></row></sheetData></worksheet>");
    return ZipBytes(folder, Workbook(PlainPart(sheet)));
}

// 1,000,000 references to an entity of 800 empty elements, among the rows.
QByteArray EntityOfElements(const QString &folder)
{
    const QByteArray sheet = EntityPart(
        "worksheet", QByteArray("<x/>").repeated(800), 1000000,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
    return ZipBytes(folder, Workbook(PlainPart(sheet)));
}

// A harmless document type in the workbook part.
QByteArray DocumentTypeInWorkbook(const QString &folder)
{
    QByteArray workbook = WorkbookXml;
    workbook.insert(workbook.indexOf("<workbook"), "<!DOCTYPE workbook>");
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[0].second = PlainPart(workbook);
    return ZipBytes(folder, entries);
}

// A part that is read holds 500 MiB of spaces where `at` is in it, or as many MiB as its
// bound leaves room for.
RawPart Spaced(const QByteArray &xml, const QByteArray &at, int mebibytes = 500)
{
    const qsizetype cut = xml.indexOf(at);
    return RepeatedPart(xml.first(cut), QByteArray(MiB, ' '), mebibytes, xml.sliced(cut));
}

QByteArray SpacesInStyles(const QString &folder)
{
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.emplace_back("xl/styles.xml", Spaced(styles, "<xf ", 63));
    return ZipBytes(folder, entries);
}

QByteArray SpacesInStrings(const QString &folder)
{
    return ZipBytes(folder,
                    WithStrings(PlainPart(SharedCellSheet),
                                Spaced(StringsStart + "<si><t>13800138000</t></si></sst>",
                                       "</sst>")));
}

QByteArray SpacesInWorkbook(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[0].second = Spaced(WorkbookXml, "<sheet ", 63);
    return ZipBytes(folder, entries);
}

QByteArray SpacesInRelations(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[1].second = Spaced(RelationsXml, "<Relationship ", 15);
    return ZipBytes(folder, entries);
}

QByteArray SpacesAfterSheetData(const QString &folder)
{
    return ZipBytes(folder, Workbook(Spaced(SmallSheet, "</worksheet>")));
}

// A part that is read holds 500 MiB of empty elements it does not know (<x/>), or of `flood`,
// where `at` is in it: well formed, and each element costs the XML reader as much as a cell.
RawPart Flooded(const QByteArray &xml, const QByteArray &at, const QByteArray &flood = "<x/>")
{
    const qsizetype cut = xml.indexOf(at);
    return RepeatedPart(xml.first(cut), flood.repeated(MiB / flood.size()), 500,
                        xml.sliced(cut));
}

QByteArray FloodInSheetData(const QString &folder)
{
    return ZipBytes(folder, Workbook(Flooded(SmallSheet, "<row ")));
}

// The flood in the sheet data with a letter before each element: text that no reading keeps.
QByteArray TextBetweenSkippedElements(const QString &folder)
{
    return ZipBytes(folder, Workbook(Flooded(SmallSheet, "<row ", "a<x/>")));
}

// 200 inline strings of 30,000 characters, then 8 million empty elements the reading does not
// know: text earns no allowance, however long.
QByteArray LongKeptStringsThenMarkup(const QString &folder)
{
    const QByteArray row = "<row><c t=\"inlineStr\"><is><t>" + QByteArray(30000, 'a')
        + "</t></is></c></row>";
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart + row.repeated(200),
                                                  QByteArray("<x/>").repeated(MiB / 4), 32,
                                                  SheetEnd)));
}

QByteArray FloodInStrings(const QString &folder)
{
    return ZipBytes(folder,
                    WithStrings(PlainPart(SharedCellSheet),
                                Flooded(StringsStart + "<si><t>13800138000</t></si></sst>",
                                        "</sst>")));
}

QByteArray FloodInStyles(const QString &folder)
{
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries.emplace_back("xl/styles.xml", Flooded(styles, "<xf "));
    return ZipBytes(folder, entries);
}

QByteArray FloodInWorkbook(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[0].second = Flooded(WorkbookXml, "<sheet ");
    return ZipBytes(folder, entries);
}

QByteArray FloodInRelations(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[1].second = Flooded(RelationsXml, "<Relationship ");
    return ZipBytes(folder, entries);
}

// The package's relationships, which name the workbook, flooded.
QByteArray FloodInPackageRelations(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    QByteArray relations = RelationsXml;
    relations.replace("worksheet\" ", "officeDocument\" ").replace("worksheets/sheet1.xml",
                                                                   "xl/workbook.xml");
    entries.emplace_back("_rels/.rels", Flooded(relations, "<Relationship "));
    return ZipBytes(folder, entries);
}

// `thousands` thousand shared strings of `runs` runs `run`, the last shown in the sheet.
QByteArray RunStrings(const QString &folder, const QByteArray &run, int runs, int thousands)
{
    const QByteArray item = "<si>" + run.repeated(runs) + "</si>";
    return ZipBytes(folder,
                    WithStrings(PlainPart(SheetStart + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>"
                                          + QByteArray::number(thousands * 1000 - 1)
                                          + "</v></c></row>" + SheetEnd),
                                RepeatedPart(StringsStart, item.repeated(1000), thousands,
                                             "</sst>")));
}

// 100,000 shared strings of five runs, each formatted as a spreadsheet program writes it
// (5 million elements): every element is formatting of a text kept, and the strings read.
QByteArray RichTextStrings(const QString &folder)
{
    return RunStrings(folder,
                      "<r><rPr><b/><sz val=\"11\"/><color theme=\"1\"/><rFont val=\"宋体\"/>"
                      "<family val=\"3\"/><charset val=\"134\"/><scheme val=\"minor\"/></rPr>"
                      "<t>会员</t></r>",
                      5, 100);
}

// One text of 300 MiB, inline in the sheet or shared.
QByteArray LongInlineString(const QString &folder)
{
    return ZipBytes(
        folder, Workbook(RepeatedPart(SheetStart + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                                      QByteArray(MiB, 'x'), 300, "</t></is></c></row>" + SheetEnd)));
}

QByteArray LongSharedString(const QString &folder)
{
    return ZipBytes(folder, WithStrings(PlainPart(SharedCellSheet),
                                        RepeatedPart(StringsStart + "<si><t>",
                                                     QByteArray(MiB, 'x'), 300,
                                                     "</t></si></sst>")));
}

// 200 texts of 1 MiB in the sheet's cells.
QByteArray ManyLongTexts(const QString &folder)
{
    const QByteArray cell = "<c t=\"str\"><v>" + QByteArray(MiB, 'x') + "</v></c>";
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart + "<row r=\"1\">", cell, 200,
                                                  "</row>" + SheetEnd)));
}

// 2,000 texts of a cell's most characters, with a number beside each: they read.
QByteArray TextsAtTheLimit(const QString &folder)
{
    QByteArray xml = SheetStart;
    for (int row = 1; row <= 2000; ++row) {
        const QByteArray number = QByteArray::number(row);
        xml += "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"inlineStr\"><is><t>"
            + QByteArray(32767, static_cast<char>('a' + row % 26)) + "</t></is></c><c r=\"B"
            + number + "\"><v>" + QByteArray::number(13800000000LL + row) + "</v></c></row>";
    }
    return ZipBytes(folder, Workbook(PlainPart(xml + SheetEnd)));
}

// A part of `start`, the pieces `piece(1)` to `piece(count)` and `end`, deflated as it is
// made so that its unpacked bytes are never held whole.
RawPart StreamedPart(const QByteArray &start, int count,
                     const std::function<QByteArray(int)> &piece, const QByteArray &end)
{
    RawPart part;
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const auto add = [&](const QByteArray &bytes, int flush) {
        part.crc = crc32(part.crc, reinterpret_cast<const Bytef *>(bytes.constData()),
                         static_cast<uInt>(bytes.size()));
        part.size += bytes.size();
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        char out[65536];
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            part.compressed.append(out, static_cast<qsizetype>(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    add(start, Z_NO_FLUSH);
    for (int index = 1; index <= count; ++index)
        add(piece(index), Z_NO_FLUSH);
    add(end, Z_FINISH);
    deflateEnd(&stream);
    return part;
}

// 10,000 rows of a different text of 30,000 characters (600 MB as the cells would hold them):
// more than a reading keeps.
QByteArray MoreThanIsKept(const QString &folder)
{
    const QByteArray text(30000, 'x');
    return ZipBytes(folder, Workbook(StreamedPart(SheetStart, 10000, [&](int row) {
        const QByteArray number = QByteArray::number(row);
        return "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"str\"><v>" + number
            + text + "</v></c></row>";
    }, SheetEnd)));
}

// The letters of the first `columns` columns.
QList<QByteArray> ColumnLetters(int columns)
{
    QList<QByteArray> letters;
    for (int column = 0; column < columns; ++column) {
        QByteArray name;
        for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
            name.prepend(static_cast<char>('A' + (rest - 1) % 26));
        letters.append(name);
    }
    return letters;
}

// A sheet part of `rows` rows of `columns` cells, each holding `value(row, column)` (rows from
// 1, columns from 0), with their references.
RawPart ValueRows(int rows, int columns, const std::function<QByteArray(int, int)> &value)
{
    const QList<QByteArray> letters = ColumnLetters(columns);
    return StreamedPart(SheetStart, rows, [&](int row) {
        const QByteArray number = QByteArray::number(row);
        QByteArray xml = "<row r=\"" + number + "\">";
        for (int column = 0; column < columns; ++column)
            xml += "<c r=\"" + letters[column] + number + "\"><v>" + value(row, column)
                + "</v></c>";
        return xml + "</row>";
    }, SheetEnd);
}

// 1,250 rows of all 16,384 columns, each cell a digit (506 MiB unpacked, under a part's
// bound).
QByteArray WideSheet(const QString &folder)
{
    return ZipBytes(folder, Workbook(ValueRows(1250, 16384, [](int, int column) {
                        return QByteArray::number(column % 10);
                    })));
}

// 16,384 rows of 256 numbers of 15 significant digits, written with 17 as spreadsheet
// programs write them (9.8 MB packed): each costs what a short number costs.
RawPart LongNumbersSheet()
{
    return ValueRows(16384, 256, [](int row, int column) {
        return QByteArray::number((row - 1) * 256 + column + 1.0 / 3, 'g', 17);
    });
}

QByteArray LongNumbers(const QString &folder)
{
    return ZipBytes(folder, Workbook(LongNumbersSheet()));
}

// The same in an archive that gives its sizes in zip64 fields: unpacked in many chunks.
QByteArray Zip64LongNumbers(const QString &)
{
    return Zip64Bytes(Workbook(LongNumbersSheet()));
}

// Shared strings that stop being well formed after their first item.
QByteArray DamagedStrings(const QString &folder)
{
    return ZipBytes(folder,
                    WithStrings(PlainPart(SheetStart
                                          + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                            "<c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                                          + SheetEnd),
                                PlainPart(StringsStart
                                          + "<si><t>姓名</t></si><si><t>手机</x></si></sst>")));
}

// Rows and cells without their references: each follows the one before it.
QByteArray WithoutReferences(const QString &folder)
{
    return ZipBytes(
        folder,
        WithStrings(PlainPart(SheetStart
                              + "<row><c t=\"inlineStr\"><is><t>姓名</t></is></c><c t=\"s\">"
                                "<v>0</v></c></row><row><c><v>13800138000</v></c></row><row "
                                "r=\"5\"><c r=\"C5\"><v>1</v></c><c><v>2</v></c></row><row/>"
                                "<row><c><v>3</v></c><c><v>4</v></c></row>"
                              + SheetEnd),
                    PlainPart(StringsStart + "<si><t>手机</t></si></sst>")));
}

// The part `xml` grown to 512 MiB less 4 KiB with processing instructions (which are no
// elements) where `at` is in it.
RawPart Instructed(const QByteArray &xml, const QByteArray &at)
{
    const QByteArray instruction = "<?ab  ?>";
    const qsizetype cut = xml.indexOf(at);
    return RepeatedPart(xml.first(cut), instruction.repeated(MiB / 8), 511,
                        instruction.repeated((MiB - 4096 - xml.size()) / 8) + xml.sliced(cut));
}

// The five parts read before any sheet (the package's relationships, the workbook, its
// relationships, shared strings and styles), each 512 MiB less 4 KiB of processing
// instructions: more than the parts that hold no cells ever are, and together more than a
// part may unpack to.
QByteArray FiveLargeParts(const QString &folder)
{
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray package = RelationsXml;
    package.replace("worksheet\" ", "officeDocument\" ").replace("worksheets/sheet1.xml",
                                                                 "xl/workbook.xml");
    const QByteArray relations = QByteArray(RelationsXml).replace(
        "</Relationships>", "<Relationship Id=\"rId2\" Type=\"" + type + "sharedStrings\" "
                            "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\""
                            + type + "styles\" Target=\"styles.xml\"/></Relationships>");
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    return ZipBytes(folder,
                    {{"_rels/.rels", Instructed(package, "</Relationships>")},
                     {"xl/workbook.xml", Instructed(WorkbookXml, "</workbook>")},
                     {"xl/_rels/workbook.xml.rels", Instructed(relations, "</Relationships>")},
                     {"xl/worksheets/sheet1.xml", PlainPart(SharedCellSheet)},
                     {"xl/sharedStrings.xml",
                      Instructed(StringsStart + "<si><t>13800138000</t></si></sst>", "</sst>")},
                     {"xl/styles.xml", Instructed(styles, "</styleSheet>")}});
}

const QByteArray RelationsStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// `sheets` sheets whose names are `nameLength` characters long, each with a relationship of its
// own whose id is `idLength` characters long and whose target names a part of as many (the
// first sheet's leads to the sheet), and the shared strings given.
Entries LongNamedSheets(int sheets, int nameLength, int idLength, const RawPart &strings)
{
    const auto id = [&](int sheet) {
        return QByteArray("rId" + QByteArray::number(sheet)).leftJustified(idLength, 'i');
    };
    const RawPart relations = StreamedPart(RelationsStart, sheets, [&](int sheet) {
        const QByteArray target = sheet == 1
            ? QByteArray("worksheets/sheet1.xml")
            : ("worksheets/" + QByteArray::number(sheet)).leftJustified(idLength - 7, 's')
                + ".xml";
        return "<Relationship Id=\"" + id(sheet) + "\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/worksheet\" Target=\"" + target + "\"/>";
    }, "</Relationships>");
    const QByteArray workbookStart =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets>";
    const RawPart workbook = StreamedPart(workbookStart, sheets, [&](int sheet) {
        return "<sheet name=\"" + QByteArray::number(sheet).leftJustified(nameLength, 'n')
            + "\" sheetId=\"" + QByteArray::number(sheet) + "\" r:id=\"" + id(sheet) + "\"/>";
    }, "</sheets></workbook>");
    return {{"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", relations},
            {"xl/worksheets/sheet1.xml", PlainPart(SharedCellSheet)},
            {"xl/sharedStrings.xml", strings}};
}

// 65,529 sheets of names of 1,024 characters, their relationships' ids and targets as long:
// relationships far larger than any real ones.
QByteArray LongNames(const QString &folder)
{
    return ZipBytes(folder, LongNamedSheets(65529, 1024, 1024,
                                            PlainPart(StringsStart + "<si><t>13800138000</t>"
                                                                     "</si></sst>")));
}

// 60,000 sheets of names of 900 characters and relationships of ids and targets of 80, as
// large as the workbook and its relationships may be, and shared strings that alone keep
// about what a reading may keep: the names and ids count with them.
QByteArray LongNamesAndStrings(const QString &folder)
{
    return ZipBytes(folder, LongNamedSheets(60000, 900, 80,
                                            RepeatedPart(StringsStart,
                                                         "<si><t>" + QByteArray(32767, 'x')
                                                             + "</t></si>",
                                                         6131, "</sst>")));
}

// ` name0="value" name1="value"...`: `count` attributes of names of their own.
QByteArray Attributes(const QByteArray &name, int count, const QByteArray &value = QByteArray())
{
    QByteArray attributes;
    for (int index = 0; index < count; ++index)
        attributes += " " + name + QByteArray::number(index) + "=\"" + value + "\"";
    return attributes;
}

// 100,000 attributes on the root of the workbook's relationships: the XML reader compares each
// attribute's name with every other's.
QByteArray AttributesOnRelations(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    entries[1].second = PlainPart(QByteArray(RelationsXml).replace(
        "<Relationships ", "<Relationships" + Attributes("a", 100000) + " "));
    return ZipBytes(folder, entries);
}

// Two rows of 70,000 attributes each: so does the plain reading.
QByteArray RowsOfManyAttributes(const QString &folder)
{
    const QByteArray attributes = Attributes("a", 70000);
    return ZipBytes(folder, Workbook(PlainPart(
                                SheetStart + "<row r=\"1\"" + attributes
                                + "><c r=\"A1\" t=\"inlineStr\"><is><t>13800138000</t></is></c>"
                                  "</row><row r=\"2\"" + attributes + "/>" + SheetEnd)));
}

// 100,000 namespace declarations on a part's root, then 200,000 elements: the XML reader looks
// each element's prefix up among all of them. In the shared strings, and in a sheet whose
// elements are prefixed, which only the XML reader reads.
QByteArray Declarations()
{
    return Attributes("xmlns:p", 100000, "http://example.invalid/x");
}

QByteArray DeclarationsOnStrings(const QString &folder)
{
    return ZipBytes(folder,
                    WithStrings(PlainPart(SharedCellSheet),
                                RepeatedPart(StringsStart.chopped(1) + Declarations() + ">",
                                             QByteArray("<si><t>13800138000</t></si>")
                                                 .repeated(1000),
                                             200, "</sst>")));
}

QByteArray DeclarationsOnSheet(const QString &folder)
{
    return ZipBytes(
        folder,
        Workbook(RepeatedPart(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:worksheet xmlns:x=\"http://"
            "schemas.openxmlformats.org/spreadsheetml/2006/main\"" + Declarations()
                + "><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>"
                  "13800138000</x:t></x:is></x:c></x:row>",
            QByteArray("<x:row/>").repeated(1000), 200, "</x:sheetData></x:worksheet>")));
}

// `start`, then `thousands` thousand elements each inside the one before, then `end`: the XML
// reader keeps every element open.
RawPart Nested(const QByteArray &start, int thousands, const QByteArray &end)
{
    return StreamedPart(start, 2 * thousands, [&](int piece) {
        return QByteArray(piece <= thousands ? "<x>" : "</x>").repeated(1000);
    }, end);
}

// 3.9 million elements so nested in the workbook's extensions, which the reading passes over.
QByteArray NestedInExtensions(const QString &folder)
{
    Entries entries = Workbook(PlainPart(SmallSheet));
    const qsizetype cut = WorkbookXml.indexOf("</workbook>");
    entries[0].second = Nested(WorkbookXml.first(cut) + "<extLst><ext uri=\"{0}\">", 3900,
                               "</ext></extLst>" + WorkbookXml.sliced(cut));
    return ZipBytes(folder, entries);
}

// 200,000 empty shared strings, which raise what the part may count, then 8 million elements
// so nested.
QByteArray NestedAfterEmptyStrings(const QString &folder)
{
    return ZipBytes(folder, WithStrings(PlainPart(SharedCellSheet),
                                        Nested(StringsStart + QByteArray("<si/>").repeated(200000),
                                               8000, "</sst>")));
}

// 127 compatibility blocks nested in the sheet data, each start tag declaring 4 MB: the XML
// reader keeps what the elements open declare, and so does the reading of the blocks.
QByteArray NestedCompatibilityBlocks(const QString &folder)
{
    const QByteArray block =
        "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/"
        "2006\" xmlns:d=\"http://example.invalid/" + QByteArray(4000000, 'd') + "\">";
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart, block, 127,
                                                  QByteArray("</mc:AlternateContent>")
                                                          .repeated(127)
                                                      + SheetEnd)));
}

// 512 MiB of processing instructions in the shared strings, and as many in the sheet before
// its sheet data.
QByteArray InstructionsInStringsAndSheet(const QString &folder)
{
    return ZipBytes(folder,
                    WithStrings(Instructed(SharedCellSheet, "<sheetData>"),
                                Instructed(StringsStart + "<si><t>13800138000</t></si></sst>",
                                           "</sst>")));
}

// The first row of the sound books below: a phone as an inline string, and a formula whose
// text holds ">" (written "&gt;"), which sends a sheet to the XML reading.
const QByteArray PhoneAndFormulaRow =
    "<row r=\"1\" spans=\"1:20\"><c r=\"A1\" t=\"inlineStr\"><is><t>13800138000</t></is></c>"
    "<c r=\"B1\" s=\"1\" t=\"str\"><f>IF(A1&gt;0,\"有余额\",\"无\")</f><v>有余额</v></c></row>";

// A sheet of the phone and formula row, then `rows` rows (from row 2) of `columns` cells that
// `cell(reference)` writes, each row as `row(number)` starts it and `rowEnd` ends it.
RawPart FormRows(const QByteArray &start, int rows, int columns,
                 const std::function<QByteArray(const QByteArray &)> &row,
                 const std::function<QByteArray(const QByteArray &)> &cell,
                 const QByteArray &rowEnd, const QByteArray &end)
{
    const QList<QByteArray> letters = ColumnLetters(columns);
    return StreamedPart(start, rows, [&](int index) {
        const QByteArray number = QByteArray::number(index + 1);
        QByteArray xml = row(number);
        for (const QByteArray &letter : letters)
            xml += cell(letter + number);
        return xml + rowEnd;
    }, end);
}

// A bordered form of 75,000 rows of 20 blank formatted cells, as XlsxWriter writes it: every
// cell is the sheet's content, though none holds a value.
QByteArray BlankFormTable(const QString &folder)
{
    return ZipBytes(folder, Workbook(FormRows(
                                SheetStart + PhoneAndFormulaRow, 75000, 20,
                                [](const QByteArray &number) {
                                    return "<row r=\"" + number + "\" spans=\"1:20\">";
                                },
                                [](const QByteArray &reference) {
                                    return "<c r=\"" + reference + "\" s=\"1\"/>";
                                },
                                "</row>", SheetEnd)));
}

// Every row of a sheet formatted, none holding a cell, as XlsxWriter writes it.
QByteArray FormattedRows(const QString &folder)
{
    return ZipBytes(folder, Workbook(FormRows(
                                SheetStart + PhoneAndFormulaRow, 1048575, 0,
                                [](const QByteArray &number) {
                                    return "<row r=\"" + number + "\" spans=\"1:20\" s=\"1\" "
                                           "customFormat=\"1\" ht=\"20.1\" customHeight=\"1\"/>";
                                },
                                {}, QByteArray(), SheetEnd)));
}

// 70,000 rows of 20 blank styled cells, every element prefixed, as Open XML SDK writes it.
QByteArray PrefixedBlankTable(const QString &folder)
{
    const QByteArray start =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><x:worksheet xmlns:x=\"http://schemas."
        "openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" "
        "t=\"inlineStr\"><x:is><x:t>13800138000</x:t></x:is></x:c></x:row>";
    return ZipBytes(folder, Workbook(FormRows(
                                start, 70000, 20,
                                [](const QByteArray &number) {
                                    return "<x:row r=\"" + number + "\">";
                                },
                                [](const QByteArray &reference) {
                                    return "<x:c r=\"" + reference + "\" s=\"1\"/>";
                                },
                                "</x:row>", "</x:sheetData></x:worksheet>")));
}

// 50,000 rows of 22 formulas stored without their values, as openpyxl's write-only mode
// writes them.
QByteArray FormulasWithoutValues(const QString &folder)
{
    return ZipBytes(folder, Workbook(FormRows(
                                SheetStart + PhoneAndFormulaRow, 50000, 22,
                                [](const QByteArray &number) {
                                    return "<row r=\"" + number + "\">";
                                },
                                [](const QByteArray &reference) {
                                    return "<c r=\"" + reference + "\"><f>" + reference
                                        + "+1</f><v></v></c>";
                                },
                                "</row>", SheetEnd)));
}

// 95,000 shared strings of twelve formatted runs, as XlsxWriter writes rich strings: the
// formatting is the strings' content.
QByteArray RichStrings(const QString &folder)
{
    return RunStrings(folder,
                      "<r><rPr><b/><sz val=\"11\"/><color theme=\"1\"/><rFont val=\"Calibri\"/>"
                      "<family val=\"2\"/><scheme val=\"minor\"/></rPr>"
                      "<t xml:space=\"preserve\">会员</t></r>",
                      12, 95);
}

// `declarations` namespace declarations on the shared strings' root, then 2 million string
// items: each element's prefix is looked up among them. 255 are within the bound of those in
// force, 4,095 more than any real part holds.
QByteArray StringsUnderDeclarations(const QString &folder, int declarations)
{
    return ZipBytes(folder,
                    WithStrings(PlainPart(SharedCellSheet),
                                RepeatedPart(StringsStart.chopped(1)
                                                 + Attributes("xmlns:p", declarations,
                                                              "http://example.invalid/x")
                                                 + ">",
                                             QByteArray("<si><t>13800138000</t></si>")
                                                 .repeated(1000),
                                             2000, "</sst>")));
}

QByteArray DeclarationsInForceOnStrings(const QString &folder)
{
    return StringsUnderDeclarations(folder, 255);
}

QByteArray ManyDeclarationsInForceOnStrings(const QString &folder)
{
    return StringsUnderDeclarations(folder, 4095);
}

// 120 elements of another namespace before the sheet data, each of 500,000 character
// references, which the XML reader decodes one by one.
QByteArray ReferencesInSkippedElements(const QString &folder)
{
    const QByteArray skipped = "<x:note xmlns:x=\"http://example.invalid/x\">"
        + QByteArray("&#20013;").repeated(500000) + "</x:note>";
    return ZipBytes(folder, Workbook(RepeatedPart(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\""
                                "http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                                skipped, 120,
                                "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                "</sheetData></worksheet>")));
}

// `count` Chinese characters written as character references, as openpyxl writes every
// character past ASCII.
QByteArray ReferencedText(int count)
{
    QByteArray text;
    for (int index = 0; index < count; ++index)
        text += "&#" + QByteArray::number(0x4E00 + index * 7 % 20000) + ';';
    return text;
}

// 1,500 rows of a phone and a note of 4,000 Chinese characters written as references: each
// note far more references than a kept thing earns allowance, and all of them content. Inline
// strings, as a writer that streams its rows writes them, or shared strings.
QByteArray ReferencedNotes(const QString &folder, bool shared)
{
    const QByteArray note = ReferencedText(4000);
    if (!shared) {
        return ZipBytes(folder, Workbook(RepeatedPart(
                                    SheetStart,
                                    "<row><c t=\"inlineStr\"><is><t>13800138000</t></is></c>"
                                    "<c t=\"inlineStr\"><is><t>" + note + "</t></is></c></row>",
                                    1500, SheetEnd)));
    }
    QByteArray sheet = SheetStart;
    for (int row = 1; row <= 1500; ++row)
        sheet += "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>" + QByteArray::number(row)
            + "</v></c></row>";
    return ZipBytes(folder,
                    WithStrings(PlainPart(sheet + SheetEnd),
                                RepeatedPart(StringsStart + "<si><t>13800138000</t></si>",
                                             "<si><t>" + note + "</t></si>", 1500, "</sst>")));
}

QByteArray ReferencedInlineNotes(const QString &folder)
{
    return ReferencedNotes(folder, false);
}

QByteArray ReferencedSharedNotes(const QString &folder)
{
    return ReferencedNotes(folder, true);
}

// After the first row, 5,000 rows of 20 formulas without their values, each holding 52
// references (a comparison and 50 Chinese characters): none of them keeps a cell.
QByteArray ReferencedFormulas(const QString &folder)
{
    const QByteArray text = ReferencedText(50);
    return ZipBytes(folder, Workbook(FormRows(
                                SheetStart + PhoneAndFormulaRow, 5000, 20,
                                [](const QByteArray &number) {
                                    return "<row r=\"" + number + "\">";
                                },
                                [&](const QByteArray &reference) {
                                    return "<c r=\"" + reference + "\"><f>IF(" + reference
                                        + "&gt;0,\"" + text + "\",\"&#26080;\")</f></c>";
                                },
                                "</row>", SheetEnd)));
}

// 120 elements of another namespace before the sheet data, each with an attribute of 100,000
// references; and 120 runs of as many in the sheet data, each before an empty row: no reading
// keeps them.
QByteArray ReferencesInSkippedAttributes(const QString &folder)
{
    const QByteArray skipped = "<x:note xmlns:x=\"http://example.invalid/x\" x:text=\""
        + ReferencedText(100000) + "\"/>";
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart.chopped(11), skipped, 120,
                                                  SmallSheet.sliced(SheetStart.size() - 11))));
}

QByteArray ReferencesBetweenRows(const QString &folder)
{
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart, ReferencedText(100000) + "<row/>",
                                                  120, SheetEnd)));
}

// Three elements of another namespace before the sheet data, each of 4,096 attributes whose
// names of 1,000 bytes differ only at their end: the XML reader compares each name with every
// other's of its length in full.
QByteArray LongAttributeNames(const QString &folder)
{
    const QByteArray skipped = "<x:note xmlns:x=\"http://example.invalid/x\""
        + Attributes(QByteArray(996, 'a'), 4096) + "/>";
    return ZipBytes(folder, Workbook(RepeatedPart(SheetStart.chopped(11), skipped, 3,
                                                  SmallSheet.sliced(SheetStart.size() - 11))));
}

// A sheet in GBK whose CDATA section holds 乚 (81 5D: its second byte is "]" in ASCII) before
// "]><?", then 8 million elements so nested: read as its bytes, the section would end at once
// and the rest be a processing instruction. No part is GBK: it is refused before it is read.
QByteArray NestedAfterAGbkSection(const QString &folder)
{
    return ZipBytes(folder,
                    Workbook(Nested("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<worksheet xmlns="
                                    "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main"
                                    "\"><![CDATA[\x81\x5D]><?]]>",
                                    8000, "<sheetData/></worksheet>")));
}

const HostileCase HostileCases[] = {
    {"largest_sheet.xlsx", LargestSheet, nullptr, 1048575, 2, "备注1048576", 1048576, 3},
    {"last_column.xlsx", LastColumnRows, nullptr, 9999, 16383, "", 10000, 256},
    {"sheet_bomb.xlsx", SheetBomb, "太大"},
    {"lying_bomb.xlsx", LyingSheetBomb, "已损坏"},
    {"zip64_bomb.xlsx", Zip64SheetBomb, "太大"},
    {"zip64_lying_bomb.xlsx", Zip64LyingBomb, "已损坏"},
    {"backslash_bomb.xlsx", BackslashBomb, "太大"},
    {"twin_name_bomb.xlsx", TwinNameBomb, "已损坏"},
    {"unused_bomb.xlsx", UnusedBomb, nullptr, 0, 0, "13800138000", 1, 1},
    {"many_entries.xlsx", ManyEntries, nullptr, 0, 0, "13800138000", 1, 1},
    {"many_strings.xlsx", ManyStrings, "太大"},
    {"cut_inside.xlsx", CutInside, "已损坏"},
    {"cut_at_end.xlsx", CutAtEnd, "已损坏"},
    {"entity_in_shared_string.xlsx", EntityInSharedString, "已损坏"},
    {"entity_in_inline_string.xlsx", EntityInInlineString, "已损坏"},
    {"entity_of_elements.xlsx", EntityOfElements, "已损坏"},
    {"document_type_in_workbook.xlsx", DocumentTypeInWorkbook, "已损坏"},
    {"spaces_in_styles.xlsx", SpacesInStyles, nullptr, 0, 0, "13800138000", 1, 1},
    {"spaces_in_strings.xlsx", SpacesInStrings, nullptr, 0, 0, "13800138000", 1, 1},
    {"spaces_in_workbook.xlsx", SpacesInWorkbook, nullptr, 0, 0, "13800138000", 1, 1},
    {"spaces_in_relations.xlsx", SpacesInRelations, nullptr, 0, 0, "13800138000", 1, 1},
    {"spaces_after_sheet_data.xlsx", SpacesAfterSheetData, nullptr, 0, 0, "13800138000", 1, 1},
    {"long_inline_string.xlsx", LongInlineString, "太大"},
    {"long_shared_string.xlsx", LongSharedString, "太大"},
    {"many_long_texts.xlsx", ManyLongTexts, "太大"},
    {"more_than_is_kept.xlsx", MoreThanIsKept, "太大"},
    {"texts_at_the_limit.xlsx", TextsAtTheLimit, nullptr, 1999, 1, "13800002000", 2000, 2},
    {"wide_sheet.xlsx", WideSheet, nullptr, 1249, 255, "5", 1250, 256},
    {"long_numbers.xlsx", LongNumbers, nullptr, 16383, 255, "4194303.33333333", 16384, 256},
    {"zip64_long_numbers.xlsx", Zip64LongNumbers, nullptr, 16383, 255, "4194303.33333333", 16384,
     256},
    {"damaged_strings.xlsx", DamagedStrings, "已损坏"},
    {"without_references.xlsx", WithoutReferences, nullptr, 6, 1, "4", 7, 4},
    {"flood_in_sheet_data.xlsx", FloodInSheetData, "太大"},
    {"text_between_skipped_elements.xlsx", TextBetweenSkippedElements, "太大"},
    {"long_kept_strings_then_markup.xlsx", LongKeptStringsThenMarkup, "太大"},
    {"flood_in_strings.xlsx", FloodInStrings, "太大"},
    {"flood_in_styles.xlsx", FloodInStyles, "太大"},
    {"flood_in_workbook.xlsx", FloodInWorkbook, "太大"},
    {"flood_in_relations.xlsx", FloodInRelations, "太大"},
    {"flood_in_package_relations.xlsx", FloodInPackageRelations, "太大"},
    {"rich_text_strings.xlsx", RichTextStrings, nullptr, 0, 0, "会员会员会员会员会员", 1, 1},
    {"five_large_parts.xlsx", FiveLargeParts, "太大"},
    {"long_names.xlsx", LongNames, "太大"},
    {"long_names_and_strings.xlsx", LongNamesAndStrings, "太大"},
    {"attributes_on_relations.xlsx", AttributesOnRelations, "太大"},
    {"rows_of_many_attributes.xlsx", RowsOfManyAttributes, "太大"},
    {"declarations_on_strings.xlsx", DeclarationsOnStrings, "太大"},
    {"declarations_on_sheet.xlsx", DeclarationsOnSheet, "太大"},
    {"nested_in_extensions.xlsx", NestedInExtensions, "太大"},
    {"nested_after_empty_strings.xlsx", NestedAfterEmptyStrings, "太大"},
    {"nested_compatibility_blocks.xlsx", NestedCompatibilityBlocks, "太大"},
    {"instructions_in_strings_and_sheet.xlsx", InstructionsInStringsAndSheet, "太大"},
    {"blank_form_table.xlsx", BlankFormTable, nullptr, 0, 0, "13800138000", 1, 2},
    {"formatted_rows.xlsx", FormattedRows, nullptr, 0, 1, "有余额", 1, 2},
    {"prefixed_blank_table.xlsx", PrefixedBlankTable, nullptr, 0, 0, "13800138000", 1, 1},
    {"formulas_without_values.xlsx", FormulasWithoutValues, nullptr, 0, 1, "有余额", 1, 2},
    {"rich_strings.xlsx", RichStrings, nullptr, 0, 0, "会员会员会员会员会员会员会员会员会员会员会员会员",
     1, 1},
    {"declarations_in_force_on_strings.xlsx", DeclarationsInForceOnStrings, nullptr, 0, 0,
     "13800138000", 1, 1},
    {"many_declarations_in_force_on_strings.xlsx", ManyDeclarationsInForceOnStrings, "太大"},
    {"references_in_skipped_elements.xlsx", ReferencesInSkippedElements, "太大"},
    {"references_in_skipped_attributes.xlsx", ReferencesInSkippedAttributes, "太大"},
    {"references_between_rows.xlsx", ReferencesBetweenRows, "太大"},
    {"referenced_inline_notes.xlsx", ReferencedInlineNotes, nullptr, 1499, 0, "13800138000", 1500,
     2},
    {"referenced_shared_notes.xlsx", ReferencedSharedNotes, nullptr, 1499, 0, "13800138000", 1500,
     2},
    {"referenced_formulas.xlsx", ReferencedFormulas, nullptr, 0, 1, "有余额", 1, 2},
    {"nested_after_a_gbk_section.xlsx", NestedAfterAGbkSection, "已损坏"},
    {"long_attribute_names.xlsx", LongAttributeNames, "太大"},
};

// The processor time, user and system, of this process and of its ended children (the .xls
// readers).
std::chrono::microseconds ProcessorTime()
{
    std::chrono::microseconds total{0};
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return total;
}

// An .xls reading's time bound is one of the wall clock, which a busy machine can run out on a
// valid file: here the reading gets ten times it, and what the bound stands for is checked in
// the reading's processor time, the reader's included (ExpectWithinXlsTime).
std::unique_ptr<excel::WorkbookReader> OpenXlsUnhurried(const QString &fileName, QString *error)
{
    const excel::XlsBudget bound = excel::DefaultXlsBudget(fileName);
    return excel::OpenXls(fileName, error, excel::XlsBudget{bound.output, 10 * bound.time});
}

// The processor time spent since `started` fits in the file's reading time.
void ExpectWithinXlsTime(const QString &fileName, std::chrono::microseconds started)
{
    const auto spent = ProcessorTime() - started;
    EXPECT_LT(spent, excel::DefaultXlsBudget(fileName).time)
        << std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() << " ms";
}

// The first sheet of the workbook; nothing, with the reason in *error, when it cannot be read.
std::optional<excel::SheetCells> ReadFirstSheet(const QString &fileName, QString *error)
{
    const bool xls = fileName.endsWith(u".xls");
    const std::chrono::microseconds started = ProcessorTime();
    std::optional<excel::SheetCells> cells;
    if (const auto workbook =
            xls ? OpenXlsUnhurried(fileName, error) : excel::OpenWorkbook(fileName, error))
        cells = workbook->readSheet(0, error);
    if (xls)
        ExpectWithinXlsTime(fileName, started);
    return cells;
}

qint64 PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

void PrintTo(const HostileCase &item, std::ostream *out)
{
    *out << item.name;
}

class HostileWorkbooks : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileWorkbooks, AreReadOrRefusedWithTheirReasonWithinBoundedMemory)
{
    const HostileCase &item = GetParam();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QString::fromLatin1(item.name));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(item.make(folder.path()));
    }
    const std::chrono::microseconds started = ProcessorTime();
    QString error;
    const std::optional<excel::SheetCells> cells = ReadFirstSheet(fileName, &error);
    std::cout << item.name << ": "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ProcessorTime() - started)
                     .count()
              << " ms of processor time, peak " << PeakResidentBytes() / MiB << " MiB\n";
    if (item.refusal) {
        EXPECT_FALSE(cells);
        EXPECT_TRUE(error.contains(QString::fromUtf8(item.refusal))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(item.name))) << error.toStdString();
    } else {
        ASSERT_TRUE(cells) << error.toStdString();
        EXPECT_EQ(cells->text(item.row, item.column), QString::fromUtf8(item.text));
        EXPECT_EQ(cells->rowCount(), item.rows);
        EXPECT_EQ(cells->columnCount(), item.columns);
    }
#ifndef __SANITIZE_ADDRESS__
    // Under AddressSanitizer freed memory stays resident in its quarantine.
    EXPECT_LT(PeakResidentBytes(), ReadingMemory);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWorkbooks, testing::ValuesIn(HostileCases),
                         [](const testing::TestParamInfo<HostileCase> &info) {
                             return QString::fromLatin1(info.param.name)
                                 .section(u'.', 0, 0)
                                 .toStdString();
                         });

// 64 sheets of one part whose sheet data ends at once, 500 MiB of spaces after it: once the part
// is checked whole, another sheet of it unpacks only as far as its reading goes.
TEST(XlsxSheets, SheetsOfOnePartEachReadWithinBoundedMemory)
{
    constexpr int Sheets = 64;
    QByteArray workbook = WorkbookXml;
    QByteArray sheets;
    for (int sheet = 1; sheet <= Sheets; ++sheet)
        sheets += "<sheet name=\"S" + QByteArray::number(sheet) + "\" sheetId=\""
            + QByteArray::number(sheet) + "\" r:id=\"rId1\"/>";
    workbook.replace(workbook.indexOf("<sheet "),
                     workbook.indexOf("</sheets>") - workbook.indexOf("<sheet "), sheets);
    Entries entries = Workbook(Spaced(SmallSheet, "</worksheet>"));
    entries[0].second = PlainPart(workbook);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("one_part_sheets.xlsx"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ZipBytes(folder.path(), entries));
    }
    const std::chrono::microseconds started = ProcessorTime();
    QString error;
    const auto reader = excel::OpenWorkbook(fileName, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_EQ(reader->sheetNames().size(), Sheets);
    for (int sheet = 0; sheet < Sheets; ++sheet) {
        const std::optional<excel::SheetCells> cells = reader->readSheet(sheet, &error);
        ASSERT_TRUE(cells) << sheet << " " << error.toStdString();
        EXPECT_EQ(cells->text(0, 0), QStringLiteral("13800138000")) << sheet;
    }
    std::cout << "one_part_sheets.xlsx: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ProcessorTime() - started)
                     .count()
              << " ms of processor time, peak " << PeakResidentBytes() / MiB << " MiB\n";
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(PeakResidentBytes(), ReadingMemory);
#endif
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes.
qint64 StatusBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

// Starts the peak (VmHWM) again from what is resident now, freed heap given back first; false
// where the kernel cannot (no /proc/self/clear_refs: built without page monitoring), the peak
// then staying the whole process's.
bool RestartPeak()
{
    malloc_trim(0);
    std::ofstream restart("/proc/self/clear_refs");
    return static_cast<bool>(restart << "5" << std::flush);
}

// Rows of `count` whole numbers, 256 to a row.
QByteArray NumberRows(int count)
{
    QByteArray rows;
    for (int index = 0; index < count; ++index) {
        if (index % 256 == 0)
            rows += "<row>";
        rows += "<c><v>" + QByteArray::number(index) + "</v></c>";
        if (index % 256 == 255 || index == count - 1)
            rows += "</row>";
    }
    return rows;
}

// Texts of a cell's most characters go 16 to a row, shorter ones 256.
int TextsPerRow(int length)
{
    return length > 256 ? 16 : 256;
}

// `texts` texts of `length` characters, inline or shared, then `numbers` whole numbers: a
// few hundred kB or a few MB that keep about what a reading may keep.
QByteArray TextsAndNumbers(const QString &folder, int texts, int length, bool shared,
                           int numbers)
{
    const QByteArray text(length, 'x');
    const int perRow = TextsPerRow(length);
    if (!shared) {
        const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        const int rest = texts % perRow;
        return ZipBytes(
            folder, Workbook(RepeatedPart(SheetStart, "<row>" + cell.repeated(perRow) + "</row>",
                                          texts / perRow,
                                          (rest > 0 ? "<row>" + cell.repeated(rest) + "</row>"
                                                    : QByteArray())
                                              + NumberRows(numbers) + SheetEnd)));
    }
    QByteArray sheet = SheetStart;
    for (int index = 0; index < texts; ++index) {
        if (index % perRow == 0)
            sheet += "<row>";
        sheet += "<c t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
        if (index % perRow == perRow - 1 || index == texts - 1)
            sheet += "</row>";
    }
    return ZipBytes(folder, WithStrings(PlainPart(sheet + NumberRows(numbers) + SheetEnd),
                                        RepeatedPart(StringsStart, "<si><t>" + text + "</t></si>",
                                                     texts, "</sst>")));
}

// Books that keep about what a reading may keep, in texts of a cell's most characters (two
// bytes a character as they are held), alone or beside half a million numbers, or in millions
// of texts just too long to lie in the cells' pool: each reads, and one text more is refused as
// too large, within the bound of a reading's memory. What the reading holds for a while (the
// text as read, the shared strings) comes on top of the cells.
TEST(XlsxBooksAtTheBound, ReadOrAreRefusedWithinTheReadingsMemory)
{
    const struct {
        const char *name;
        int texts;
        int length;
        bool shared;
        int numbers;
        bool reads;
    } cases[] = {
        {"inline_texts", 6137, 32767, false, 0, true},
        {"inline_texts_and_numbers", 6000, 32767, false, 558064, true},
        {"inline_texts_one_too_many", 6138, 32767, false, 0, false},
        {"shared_texts", 6131, 32767, true, 0, true},
        {"shared_texts_and_numbers", 6000, 32767, true, 558064, true},
        {"shared_texts_one_too_many", 6132, 32767, true, 0, false},
        {"many_inline_texts", 3800000, 16, false, 0, true},
    };
    for (const auto &item : cases) {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QString::fromLatin1(item.name) + ".xlsx");
        {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(TextsAndNumbers(folder.path(), item.texts, item.length, item.shared,
                                       item.numbers));
        }
        RestartPeak();
        QString error;
        {
            const std::optional<excel::SheetCells> cells = ReadFirstSheet(fileName, &error);
            ASSERT_EQ(cells.has_value(), item.reads) << item.name << error.toStdString();
            if (cells) {
                const int perRow = TextsPerRow(item.length);
                const int textRows = (item.texts + perRow - 1) / perRow;
                EXPECT_EQ(cells->rowCount(), textRows + (item.numbers + 255) / 256) << item.name;
                EXPECT_EQ(cells->text(textRows - 1, (item.texts - 1) % perRow),
                          QString(item.length, u'x'))
                    << item.name;
                if (item.numbers > 0) {
                    EXPECT_EQ(cells->text(cells->rowCount() - 1, (item.numbers - 1) % 256),
                              QString::number(item.numbers - 1))
                        << item.name;
                }
            } else {
                EXPECT_TRUE(error.contains(QStringLiteral("太大"))) << error.toStdString();
            }
        }
        const qint64 peak = StatusBytes("VmHWM");
        std::cout << item.name << ": program peak " << peak / 1000000 << " MB\n";
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(peak, ReadingMemory) << item.name;
#endif
    }
}

// One text of 16,436 characters shown in 16,000 cells of a 260 kB .xls: the program keeps it
// once, whatever the number of cells showing it.
TEST(XlsAnswer, OneLongTextInManyCellsIsKeptOnce)
{
    QTemporaryDir folder;
    // Latin letters: the old answer of 16,000 copies stayed just under its 256 MiB bound.
    const QString text(16436, u'x');
    XlsWriting book(QStringLiteral("货品"));
    for (int row = 0; row < 16000; ++row)
        book.text(row, row % 4, text);
    const QString fileName = folder.filePath(QStringLiteral("重复.xls"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(book.bytes());
    }
    const bool restarted = RestartPeak();
    const qint64 before = StatusBytes("VmRSS");
    QString error;
    const std::optional<excel::SheetCells> cells = ReadFirstSheet(fileName, &error);
    ASSERT_TRUE(cells) << error.toStdString();
    EXPECT_EQ(cells->rowCount(), 16000);
    EXPECT_EQ(cells->text(15999, 3), text);
    EXPECT_EQ(cells->text(15999, 2), QString());
    const qint64 growth = StatusBytes("VmHWM") - before;
    std::cout << "one text in 16,000 cells: peak grew by " << growth / MiB << " MiB\n";
#ifndef __SANITIZE_ADDRESS__
    // A peak not restarted may be an earlier one.
    if (restarted) {
        EXPECT_LT(growth, 100 * MiB);
    }
#endif
}

// A sheet as long as an .xls holds, with one cell in its last column (IV): read whole, each
// cell in its place, and no grid of 65,535 x 256 cells is made for it (in the reader either).
TEST(XlsSheets, LongestSheetWithACellInTheLastColumnReadsWholeWithinBoundedMemory)
{
    QTemporaryDir folder;
    XlsWriting members(QStringLiteral("会员"));
    members.text(0, 0, QStringLiteral("姓名"));
    members.text(0, 1, QStringLiteral("手机"));
    members.text(0, 2, QStringLiteral("余额"));
    for (int row = 1; row < 65535; ++row) {
        members.text(row, 0, QStringLiteral("会员%1").arg(row));
        members.number(row, 1, 13800000000.0 + row);
        members.number(row, 2, row * 1.25);
    }
    members.text(70, 255, QStringLiteral("备注"));
    QString error;
    const QString fileName = folder.filePath(QStringLiteral("会员.xls"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(members.bytes());
    }
    const std::chrono::microseconds started = ProcessorTime();
    const auto reader = OpenXlsUnhurried(fileName, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sheetNames(), QStringList{QStringLiteral("会员")});
    const std::optional<excel::SheetCells> cells = reader->readSheet(0, &error);
    ASSERT_TRUE(cells) << error.toStdString();
    ExpectWithinXlsTime(fileName, started);
    EXPECT_EQ(cells->rowCount(), 65535);
    EXPECT_EQ(cells->columnCount(), 256);
    EXPECT_EQ(cells->columnCount(69), 3);
    EXPECT_EQ(cells->columnCount(70), 256);
    const struct {
        int row;
        int column;
        const char *text;
    } expected[] = {
        {0, 0, "姓名"},         {1, 0, "会员1"},       {1, 1, "13800000001"}, {1, 2, "1.25"},
        {70, 255, "备注"},      {70, 254, ""},         {65534, 0, "会员65534"},
        {65534, 1, "13800065534"}, {65534, 2, "81917.5"}, {65535, 0, ""},
    };
    for (const auto &cell : expected)
        EXPECT_EQ(cells->text(cell.row, cell.column), QString::fromUtf8(cell.text))
            << cell.row << " " << cell.column;
#ifndef __SANITIZE_ADDRESS__
    rusage readers{};
    getrusage(RUSAGE_CHILDREN, &readers);
    std::cout << "reader peak " << readers.ru_maxrss / 1024 << " MiB\n";
    EXPECT_LT(static_cast<qint64>(readers.ru_maxrss) * 1024, 150 * MiB);
#endif
}

// The largest sheet an .xls holds, a number in each of its 65,536 x 256 cells (101 MB): read
// whole within the program's bound.
TEST(XlsSheets, LargestSheetReadsWithinBoundedMemory)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("最大.xls"));
    ASSERT_TRUE(WriteNumberGrid(fileName, QStringLiteral("数字"), 65536, 256));
    RestartPeak();
    QString error;
    const std::optional<excel::SheetCells> cells = ReadFirstSheet(fileName, &error);
    ASSERT_TRUE(cells) << error.toStdString();
    EXPECT_EQ(cells->rowCount(), 65536);
    EXPECT_EQ(cells->columnCount(), 256);
    EXPECT_EQ(cells->columnCount(65535), 256);
    const struct {
        int row;
        int column;
    } spots[] = {{0, 0}, {0, 255}, {1, 0}, {12345, 67}, {40000, 128}, {65535, 0}, {65535, 255}};
    for (const auto &spot : spots)
        EXPECT_EQ(cells->text(spot.row, spot.column), QString::number(spot.row * 256 + spot.column))
            << spot.row << " " << spot.column;
    EXPECT_EQ(cells->text(65535, 255), QStringLiteral("16777215"));
    const qint64 peak = StatusBytes("VmHWM");
    std::cout << "largest .xls sheet: program peak " << peak / MiB << " MiB\n";
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(peak, ReadingMemory);
#endif
}

// The largest .xls sheet of numbers of 15 significant digits (101 MB), and one row of them
// written again 16,384 times (25 MB): a number costs what a short one costs, a cell written
// again frees what it held, and what the cells hold is counted.
TEST(XlsSheets, LongNumbersCostWhatShortOnesCostAndACellWrittenAgainFreesItsOld)
{
    const struct {
        const char *name;
        int rows;
        GridNumbers numbers;
        int keptRows;
        qint64 keptBound;
        const char *last;
    } cases[] = {
        {"largest", 65536, GridNumbers::Long, 65536, 300 * MiB, "0.999998092651367"},
        {"one_row", 16384, GridNumbers::LongInOneRow, 1, 64 * 1024, "0.249999523162842"},
    };
    for (const auto &item : cases) {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QString::fromLatin1(item.name) + ".xls");
        ASSERT_TRUE(WriteNumberGrid(fileName, QStringLiteral("比率"), item.rows, 256,
                                    item.numbers));
        const bool restarted = RestartPeak();
        const qint64 before = StatusBytes("VmRSS");
        QString error;
        const std::optional<excel::SheetCells> cells = ReadFirstSheet(fileName, &error);
        ASSERT_TRUE(cells) << item.name << error.toStdString();
        EXPECT_EQ(cells->rowCount(), item.keptRows) << item.name;
        EXPECT_EQ(cells->columnCount(), 256) << item.name;
        EXPECT_EQ(cells->text(item.keptRows - 1, 255), QString::fromLatin1(item.last))
            << item.name;
        EXPECT_EQ(cells->text(0, 1), item.numbers == GridNumbers::Long
                                         ? QStringLiteral("7.94727839092957e-08")
                                         : QStringLiteral("0.249984741210938"))
            << item.name;
        EXPECT_LT(cells->keptBytes(), item.keptBound) << item.name;
        const qint64 growth = StatusBytes("VmHWM") - before;
        std::cout << item.name << " .xls of long numbers: peak grew by " << growth / MiB
                  << " MiB, cells keep " << cells->keptBytes() / 1024 << " KiB\n";
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(StatusBytes("VmHWM"), ReadingMemory) << item.name;
        // A peak not restarted may be the case before's.
        if (restarted && item.numbers == GridNumbers::LongInOneRow) {
            EXPECT_LT(growth, 64 * MiB) << item.name;
        }
#endif
    }
}

} // namespace
