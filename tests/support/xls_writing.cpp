/*
 * Builds Excel binary workbooks in memory for tests. XlsWriting gathers Excel 97 cell records in
 * m_cells, and distinct texts and format codes beside them, as its cell methods are called;
 * workbookStream() then puts the globals (formats, XFs, the sheet record, the shared strings)
 * before those cells, and bytes() wraps the result in a compound file through WriteCompoundFile.
 * OlderXlsWriting does the same for Excel 2.x to 5.0, and only 5.0 gets a compound file.
 * WriteNumberGrid writes a large grid straight to a file, GridNumber gives the value a reader
 * should get from each of its cells, StreamOf reads the one stream back, and CompoundFileOf lays
 * out a tree of storages and streams with a mini stream.
 */
#include "tests/support/xls_writing.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <functional>


namespace {

// Little-endian whatever the host's byte order, as every field of these formats is.
void Put16(QByteArray &bytes, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), 2);
}

void Put32(QByteArray &bytes, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), 4);
}

// Every record is a 16-bit type, a 16-bit data length, then the data; the length field holds at
// most 65535, so longer data is split by PutContinued or by the string table's own CONTINUE
// records.
void PutRecord(QByteArray &stream, quint16 type, const QByteArray &data)
{
    Put16(stream, type);
    Put16(stream, static_cast<quint16>(data.size()));
    stream += data;
}

// A record of the versions before Excel 97: data past the 2,080 bytes a record holds goes on
// in CONTINUE records, as their writers continue a long text.
void PutContinued(QByteArray &stream, quint16 type, const QByteArray &data)
{
    // Example: 5,000 bytes give a first record of 2,080, a CONTINUE of 2,080 and one of 840; data
    // of at most 2,080 bytes gives the first record only.
    constexpr qsizetype Largest = 2080;
    PutRecord(stream, type, data.first(std::min(data.size(), Largest)));
    for (qsizetype at = Largest; at < data.size(); at += Largest)
        PutRecord(stream, 0x003C, data.sliced(at, std::min(data.size() - at, Largest)));
}

// The begin record's data: a version word, the kind (workbookStream passes 0x0005 for the globals
// and 0x0010 for the sheet), then fixed fields.
QByteArray BeginOfFile(quint16 kind)
{
    QByteArray data;
    Put16(data, 0x0600);
    Put16(data, kind);
    Put16(data, 0);
    Put16(data, 1997);
    Put32(data, 0);
    Put32(data, 0x0006);
    return data;
}

// A string of 16-bit characters with its count (16 bits, or 8 for a sheet name).
QByteArray Unicode(const QString &text, bool shortCount)
{
    // Characters are UTF-16 code units, so a surrogate pair counts as two; with shortCount the
    // count is one byte, so the text must stay under 256 units.
    QByteArray data;
    if (shortCount)
        data.append(static_cast<char>(text.size()));
    else
        Put16(data, static_cast<quint16>(text.size()));
    // The option byte 0x01 is the same flag the string table writes for two bytes a character;
    // here even ASCII takes two bytes.
    data.append('\x01');
    for (QChar character : text)
        Put16(data, character.unicode());
    return data;
}

void PutDouble(QByteArray &bytes, double value)
{
    // bit_cast keeps the double's bits unchanged; after the swap the eight bytes are in file
    // order, so 1.0 is written as 00 00 00 00 00 00 F0 3F.
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    bytes.append(reinterpret_cast<const char *>(&bits), 8);
}

// What a FORMULA record has after its result: no flags, the Excel 97 record's cache field,
// and the formula "=1" (its result is what is read).
QByteArray FormulaTail(quint16 type)
{
    QByteArray data;
    // The Excel 97 type 0x0006 adds four bytes after the options word; the other types go straight
    // on to the formula's length. So the tail is 2 + 4 + 2 + 3 = 11 bytes for 0x0006 and 7 for any
    // other type.
    Put16(data, 0);
    if (type == 0x0006)
        Put32(data, 0);
    Put16(data, 3);
    data.append('\x1E'); // an integer constant
    Put16(data, 1);
    return data;
}

} // namespace

// Row, column, XF index and the double make 14 bytes of data; the style is an XF index as style()
// returns it.
void XlsWriting::number(int row, int column, double value, int style)
{
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    Put16(data, static_cast<quint16>(style));
    PutDouble(data, value);
    PutRecord(m_cells, 0x0203, data);
}

int XlsWriting::style(int formatId, const QString &code)
{
    // A null code adds no FORMAT record for the id; a given code replaces the one stored for that
    // id. Each call adds one more cell XF, even for an id given before, so the first call returns
    // 17 and the second 18.
    if (!code.isNull())
        m_formats[formatId] = code;
    m_styleFormats.push_back(formatId);
    // After the sixteen style XFs and the General cell XF.
    return 16 + static_cast<int>(m_styleFormats.size());
}

// Row, column, XF and the number result make 14 bytes, then the tail that FormulaTail shapes for
// the given type.
void XlsWriting::formula(int row, int column, double result, int style, quint16 type)
{
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    Put16(data, static_cast<quint16>(style));
    PutDouble(data, result);
    data += FormulaTail(type);
    PutRecord(m_cells, type, data);
}

void XlsWriting::formula(int row, int column, bool result)
{
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    // Always XF 15 and an Excel 97 formula record; the eight result bytes stand where a number
    // formula's double would be.
    Put16(data, 15);
    // A Boolean result: type 1, its value in the third byte, 0xFFFF in the last two.
    data.append(QByteArray("\x01\x00", 2) + (result ? '\x01' : '\x00')
                + QByteArray("\x00\x00\x00\xFF\xFF", 5));
    data += FormulaTail(0x0006);
    PutRecord(m_cells, 0x0006, data);
}

void XlsWriting::boolean(int row, int column, bool value)
{
    // Row, column, XF 15, the value byte and a zero byte: eight bytes of data.
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    Put16(data, 15);
    data.append(value ? '\x01' : '\x00');
    data.append('\x00');
    PutRecord(m_cells, 0x0205, data);
}

void XlsWriting::record(quint16 type, const QByteArray &data)
{
    // Appends any record as given after the cells written so far, for records the other methods do
    // not make.
    PutRecord(m_cells, type, data);
}

void XlsWriting::number(int row, int column, double value, const QString &formatCode)
{
    // m_codeStyles keeps one XF a format code: a new code takes the next id from 164 on and an XF
    // from style(), and a repeated code reuses it. Codes "0.00", "0%", "0.00" take ids 164, 165,
    // then the first XF again (17, 18, 17 when nothing else called style()).
    auto known = m_codeStyles.find(formatCode);
    if (known == m_codeStyles.end()) {
        const int id = 164 + static_cast<int>(m_codeStyles.size());
        known = m_codeStyles.emplace(formatCode, style(id, formatCode)).first;
    }
    number(row, column, value, known->second);
}

// Each distinct text is stored once in m_strings and cells name it by position: texts "a", "b",
// "a" get indexes 0, 1, 0, and the string table holds two texts.
void XlsWriting::text(int row, int column, const QString &text)
{
    // emplace leaves an existing entry untouched and returns it, so for a repeated text added is
    // false and at->second is its first index.
    const auto [at, added] =
        m_stringIndex.emplace(text, static_cast<quint32>(m_strings.size()));
    if (added)
        m_strings.push_back(text);
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    Put16(data, 15);
    Put32(data, at->second);
    PutRecord(m_cells, 0x00FD, data);
}

// Order: workbook begin, the optional 1904 record, FORMAT records, XFs, the sheet record, the
// shared strings, the globals' end, then the sheet's begin, its cells and its end. The sheet
// record needs the offset of the sheet's begin, known only after the globals, so a zero goes in
// first and is patched.
QByteArray XlsWriting::workbookStream() const
{
    QByteArray stream;
    PutRecord(stream, 0x0809, BeginOfFile(0x0005));
    if (m_from1904)
        PutRecord(stream, 0x0022, QByteArray("\x01\x00", 2));
    // Each stored code becomes a FORMAT record: its id, then the code in the 16-bit form with a
    // 16-bit count.
    for (const auto &[id, code] : m_formats) {
        QByteArray format;
        Put16(format, static_cast<quint16>(id));
        format += Unicode(code, false);
        PutRecord(stream, 0x041E, format);
    }
    // Sixteen style XFs, one cell XF of the General format, then those of style().
    QByteArray style(20, '\0');
    // The sixteen style XFs differ from the cell XFs only in bytes 4 and 5; the General cell XF is
    // all zeros and sits at index 16.
    style[4] = '\xF5';
    style[5] = '\xFF';
    for (int index = 0; index < 16; ++index)
        PutRecord(stream, 0x00E0, style);
    QByteArray cellStyle(20, '\0');
    PutRecord(stream, 0x00E0, cellStyle);
    for (int formatId : m_styleFormats) {
        QByteArray formatStyle(20, '\0');
        // The format id goes in bytes 2 and 3, low byte first; the XFs follow m_styleFormats in
        // order, so the n-th style() call (from 1) names XF 16 + n.
        formatStyle[2] = static_cast<char>(formatId & 0xFF);
        formatStyle[3] = static_cast<char>(formatId >> 8);
        PutRecord(stream, 0x00E0, formatStyle);
    }
    // The record's 4-byte header comes first, so its data, which starts with the offset, begins
    // four bytes past the present end.
    const qsizetype sheetOffsetAt = stream.size() + 4;
    QByteArray sheet;
    Put32(sheet, 0);
    sheet.append('\0');
    sheet.append('\0');
    // Sheet record: the offset, two zero option bytes, then the name with a one-byte count.
    sheet += Unicode(m_sheetName, true);
    PutRecord(stream, 0x0085, sheet);
    // The shared strings, split into CONTINUE records where a record is full; a text goes on
    // after a flag byte in the next record.
    if (!m_strings.empty()) {
        QByteArray table;
        // Both counts are the number of distinct texts, since each text is stored once.
        Put32(table, static_cast<quint32>(m_strings.size()));
        Put32(table, static_cast<quint32>(m_strings.size()));
        quint16 type = 0x00FC;
        // flush writes what is gathered under the present type and switches every later record to
        // CONTINUE, so only the first record holds the table's counts.
        const auto flush = [&] {
            PutRecord(stream, type, table);
            table.clear();
            type = 0x003C;
        };
        // At most 8,224 data bytes a record; a string's 3-byte head and its first character must
        // fit in the record it starts in, else a new record begins first, so a head is never
        // split.
        constexpr qsizetype Full = 8224;
        for (const QString &text : m_strings) {
            // One byte a character where every character fits in one, as writers do.
            const bool wide = std::any_of(text.begin(), text.end(),
                                          [](QChar character) { return character.unicode() > 0xFF; });
            // A narrow text takes one byte a character, a text with any character above 0xFF two
            // bytes each.
            const char flags = wide ? '\x01' : '\x00';
            const qsizetype width = wide ? 2 : 1;
            // With m_strayBytes a wide text split across records leaves one 0x7F byte at the end
            // of the record before the split, counted in the room check so the record still ends
            // within 8,224 bytes.
            const qsizetype stray = m_strayBytes && wide ? 1 : 0;
            if (table.size() + 3 + width > Full)
                flush();
            Put16(table, static_cast<quint16>(text.size()));
            table.append(flags);
            for (QChar character : text) {
                // Example: one wide text of 5,000 characters starts at byte 11 (8 of counts, 3 of
                // head); 4,106 characters bring the record to 8,223, the next would pass 8,224, so
                // the record is written and a CONTINUE starts with the flag byte and holds the
                // other 894.
                if (table.size() + width + stray > Full) {
                    table.append(QByteArray(stray, '\x7F'));
                    flush();
                    // table was just cleared, so this second flush writes an empty CONTINUE record
                    // between the two parts.
                    if (m_emptyContinues)
                        flush();
                    // Each continued part repeats the flag byte, which tells the width of the
                    // characters that follow.
                    table.append(flags);
                }
                if (wide)
                    Put16(table, character.unicode());
                else
                    table.append(static_cast<char>(character.unicode()));
            }
        }
        // The last record holds at least the tail of the last text.
        flush();
    }
    PutRecord(stream, 0x000A, QByteArray());
    // The sheet's begin record comes next, so the stream's present size is its offset; written
    // little-endian over the zero.
    const quint32 sheetOffset = qToLittleEndian(static_cast<quint32>(stream.size()));
    stream.replace(sheetOffsetAt, 4, reinterpret_cast<const char *>(&sheetOffset), 4);
    PutRecord(stream, 0x0809, BeginOfFile(0x0010));
    stream += m_cells;
    PutRecord(stream, 0x000A, QByteArray());
    return stream;
}

namespace {

// EndOfChain ends a sector chain; NoEntry both fills unused FAT slots and marks a missing
// directory link. FAT sectors are marked with 0xFFFFFFFD and DIFAT sectors with 0xFFFFFFFC.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoEntry = 0xFFFFFFFF;

// The header of a compound file of 512-byte sectors, its FAT in the sectors from the first
// one on, its DIFAT (when any) from firstDifatSector on, and the mini stream's FAT (when any).
QByteArray CompoundHeader(qint64 fatSectors, quint32 firstFatSector, quint32 directorySector,
                          qint64 difatSectors, quint32 firstDifatSector,
                          qint64 miniFatSectors = 0, quint32 firstMiniFatSector = EndOfChain)
{
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    // After the signature and 16 zero bytes: minor and major version, byte-order mark, sector
    // shift 9 (512-byte sectors) and mini sector shift 6 (64-byte sectors).
    Put16(header, 0x003E);
    Put16(header, 3);
    Put16(header, 0xFFFE);
    Put16(header, 9);
    Put16(header, 6);
    header.append(QByteArray(10, '\0'));
    // The FAT sector count is at offset 44 and the directory's first sector at 48, which StreamOf
    // reads back; the 4096 after them is the size under which streams go in the mini stream.
    Put32(header, static_cast<quint32>(fatSectors));
    Put32(header, directorySector);
    Put32(header, 0);
    Put32(header, 4096);
    Put32(header, firstMiniFatSector);
    Put32(header, static_cast<quint32>(miniFatSectors));
    // The first DIFAT sector is written only when there is one; otherwise the end-of-chain mark.
    Put32(header, difatSectors > 0 ? firstDifatSector : 0xFFFFFFFE);
    Put32(header, static_cast<quint32>(difatSectors));
    // The 109 slots name the first FAT sectors, consecutive from firstFatSector; 76 bytes of
    // fields and 109 × 4 make the 512-byte header.
    for (int slot = 0; slot < 109; ++slot)
        Put32(header, slot < fatSectors ? firstFatSector + static_cast<quint32>(slot)
                                        : 0xFFFFFFFF);
    return header;
}

// A directory entry (kind 5 the root, 1 a storage, 2 a stream) with its tree's links.
QByteArray DirectoryEntry(const QString &name, quint8 kind, quint32 start, quint32 size,
                          quint32 child, quint32 left = NoEntry, quint32 right = NoEntry)
{
    // The name in UTF-16 with a terminating zero, padded to 64 bytes, so it holds at most 31
    // characters; its length counts bytes with the terminator, 18 for "Workbook".
    QByteArray data;
    for (QChar character : name)
        Put16(data, character.unicode());
    Put16(data, 0);
    data.append(QByteArray(64 - data.size(), '\0'));
    Put16(data, static_cast<quint16>((name.size() + 1) * 2));
    data.append(static_cast<char>(kind));
    data.append('\x01');
    // left and right link the entry among its siblings, child names its first child; then 36 zero
    // bytes, the start sector, the size and a zero high size word: 128 bytes in all.
    Put32(data, left);
    Put32(data, right);
    Put32(data, child);
    data.append(QByteArray(36, '\0'));
    Put32(data, start);
    Put32(data, size);
    Put32(data, 0);
    return data;
}

// A compound file of one stream, "Workbook", of `size` bytes that `writeStream` writes to
// `out`. Sectors: the stream, the directory, the FAT, then the FAT's further list (DIFAT)
// where 109 FAT sectors are not enough.
void WriteCompoundFile(QIODevice &out, qint64 size, const std::function<void(QIODevice &)> &writeStream,
                       const QString &streamName = QStringLiteral("Workbook"))
{
    // Example: 5,000 bytes take 10 sectors (0 to 9); one FAT sector of 128 entries covers 10 + 1
    // directory + 1 FAT, so the directory is sector 10 and the FAT sector 11.
    const qint64 streamSectors = (size + 511) / 512;
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    // The FAT must list every sector including its own and the DIFAT's, which grow as it grows, so
    // the count rises until it fits; past 109 FAT sectors each DIFAT sector lists 127 more,
    // rounded up, so 110 FAT sectors need one.
    while (fatSectors * 128 < streamSectors + 1 + fatSectors + difatSectors) {
        ++fatSectors;
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
    }
    const auto directorySector = static_cast<quint32>(streamSectors);
    const quint32 firstFatSector = directorySector + 1;
    const auto firstDifatSector = static_cast<quint32>(firstFatSector + fatSectors);

    out.write(CompoundHeader(fatSectors, firstFatSector, directorySector, difatSectors,
                             firstDifatSector));
    // The stream starts right after the header, at sector 0, so writeStream must write exactly
    // size bytes; the zeros after fill its last sector.
    writeStream(out);
    out.write(QByteArray(streamSectors * 512 - size, '\0'));

    // The root is a storage with no stream of its own and the one stream, entry 1, as its only
    // child; the sector holds four 128-byte entries, two of them used.
    QByteArray directory =
        DirectoryEntry(QStringLiteral("Root Entry"), 5, EndOfChain, 0, 1)
        + DirectoryEntry(streamName, 2, 0, static_cast<quint32>(size), NoEntry);
    directory.append(QByteArray(512 - directory.size(), '\0'));
    out.write(directory);

    QByteArray fat;
    // The stream's sectors are consecutive, each pointing to the next and the last ending the
    // chain; the directory's single sector then ends its own chain.
    for (qint64 sector = 0; sector < streamSectors; ++sector)
        Put32(fat, sector + 1 == streamSectors ? 0xFFFFFFFE : static_cast<quint32>(sector + 1));
    Put32(fat, 0xFFFFFFFE);
    // FAT and DIFAT sectors are marked, not chained; the rest of the last FAT sector is filled
    // with NoEntry.
    for (qint64 index = 0; index < fatSectors; ++index)
        Put32(fat, 0xFFFFFFFD);
    for (qint64 index = 0; index < difatSectors; ++index)
        Put32(fat, 0xFFFFFFFC);
    fat.append(QByteArray(fatSectors * 512 - fat.size(), '\xFF'));
    out.write(fat);

    // Each DIFAT sector lists 127 FAT sectors past the first 109, then the next DIFAT sector.
    for (qint64 index = 0; index < difatSectors; ++index) {
        QByteArray difat;
        for (qint64 slot = 0; slot < 127; ++slot) {
            // DIFAT sector k lists FAT sectors from 109 + 127k on, with NoEntry past the last; its
            // last four bytes name the next DIFAT sector or end the chain.
            const qint64 fatIndex = 109 + index * 127 + slot;
            Put32(difat, fatIndex < fatSectors ? firstFatSector + static_cast<quint32>(fatIndex)
                                               : 0xFFFFFFFF);
        }
        Put32(difat, index + 1 < difatSectors ? firstDifatSector + static_cast<quint32>(index + 1)
                                              : 0xFFFFFFFE);
        out.write(difat);
    }
}

} // namespace

QByteArray XlsWriting::bytes() const
{
    QByteArray stream = workbookStream();
    // At least the size that keeps the stream out of the mini stream.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // The compound file is built in a QBuffer, so nothing is written to disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteCompoundFile(buffer, stream.size(), [&](QIODevice &out) { out.write(stream); });
    return buffer.data();
}

namespace {

// The RK value of a grid's cell: a whole number shifted by two and flagged as such, or the
// high 30 bits of a double (a fraction below 1, whose digits run on).
quint32 GridValue(GridNumbers numbers, int row, int column, int columns)
{
    // Each cell's number is row × columns + column: row 2, column 3 of 10 columns gives 23, stored
    // for Whole as 23 << 2 | 2 = 94.
    const auto whole = static_cast<quint32>(row * columns + column);
    if (numbers == GridNumbers::Whole)
        return (whole << 2) | 0x02;
    // (23 + 1/3) / 2^24 stays below 1 while the cell number is under 2^24; only the top 30 bits of
    // its double are kept, the two low bits cleared as flags.
    const auto bits = std::bit_cast<quint64>((whole + 1.0 / 3) / 16777216);
    return static_cast<quint32>(bits >> 32) & ~0x03u;
}

} // namespace

double GridNumber(GridNumbers numbers, int row, int column, int columns)
{
    // What a reader gets back: for Whole the cell number, for fractions the double rebuilt from
    // the 30 kept bits with the rest zero, which is not exactly (whole + 1/3) / 2^24.
    const quint32 value = GridValue(numbers, row, column, columns);
    if (numbers == GridNumbers::Whole)
        return value >> 2;
    return std::bit_cast<double>(static_cast<quint64>(value) << 32);
}

bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns,
                     GridNumbers numbers)
{
    // The globals and an empty sheet from XlsWriting, ending in the sheet's 4-byte end record.
    XlsWriting empty(sheetName);
    QByteArray stream = empty.workbookStream();
    // Without its sheet's end: the rows go before it.
    const QByteArray end = stream.right(4);
    stream.chop(4);
    // One MULRK record a row: its row, first column, (XF, RK) a cell, last column.
    const qint64 rowBytes = 4 + 4 + 6 * qint64{columns} + 2;
    // Example: 3 columns give 4 + 4 + 18 + 2 = 28 bytes a row, 24 of data; the size is known
    // before writing, so the rows go straight to the file without being held in memory.
    const qint64 size = stream.size() + rows * rowBytes + end.size();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    WriteCompoundFile(file, size, [&](QIODevice &out) {
        out.write(stream);
        QByteArray record;
        for (int row = 0; row < rows; ++row) {
            record.clear();
            Put16(record, 0x00BD);
            Put16(record, static_cast<quint16>(rowBytes - 4));
            // LongInOneRow gives every record row 0, so all cells land in one sheet row; the other
            // modes number rows from 0.
            Put16(record, static_cast<quint16>(numbers == GridNumbers::LongInOneRow ? 0 : row));
            Put16(record, 0);
            for (int column = 0; column < columns; ++column) {
                // Each cell takes XF 15 and its RK value; the record ends with the last column,
                // columns − 1.
                Put16(record, 15);
                Put32(record, GridValue(numbers, row, column, columns));
            }
            Put16(record, static_cast<quint16>(columns - 1));
            out.write(record);
        }
        out.write(end);
    });
    // Write failures show in the file's error as well; false also when it cannot be opened.
    return file.error() == QFileDevice::NoError;
}

OlderXlsWriting::OlderXlsWriting(Version version, QByteArray sheetName)
    : m_version(version), m_sheetName(std::move(sheetName))
{
    // Excel 2.x to 4.0 number their formats in order: General comes first.
    if (m_version != Version::Excel5)
        m_formats.push_back("General");
}

int OlderXlsWriting::format(const QByteArray &code)
{
    m_formats.push_back(code);
    // Excel 2.x finds a format by its position; the later versions by an XF of the format,
    // written after sixteen of the General one (Excel 5.0/95) or one (3.0 and 4.0).
    const int position = static_cast<int>(m_formats.size()) - 1;
    // Example: Excel 3.0's first format() returns 1, General being 0; Excel 5.0's first returns 16
    // with id 164.
    if (m_version != Version::Excel5)
        return position;
    // A 5.0 XF pair is (font, format id); format() and fontStyle() add to the same m_styles, so
    // their returned indexes count up together.
    m_styles.emplace_back(0, static_cast<quint16>(164 + position));
    return 16 + static_cast<int>(m_styles.size()) - 1;
}

void OlderXlsWriting::codePage(quint16 codePage)
{
    // Only the record's data is kept; bytes() writes it after the begin record, and a later call
    // replaces an earlier one.
    QByteArray data;
    Put16(data, codePage);
    m_codePage = data;
}

int OlderXlsWriting::fontStyle(int font)
{
    // An XF of the font and format 0; bytes() writes m_styles only for Excel 5.0.
    m_styles.emplace_back(static_cast<quint16>(font), 0);
    return 16 + static_cast<int>(m_styles.size()) - 1;
}

QByteArray OlderXlsWriting::cell(int row, int column, int style) const
{
    QByteArray data;
    // Every cell record starts with row and column; Excel 2.x then has three attribute bytes,
    // later versions a 16-bit XF. Row 1, column 2, style 3 in Excel 2.x give 01 00 02 00 03 00 00.
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    if (m_version == Version::Excel2) {
        // The cell's attributes: XF 0, then the format's position.
        data.append('\0');
        // In Excel 2.x the style argument is the format's position as format() returned it.
        data.append(static_cast<char>(style));
        data.append('\0');
    } else {
        Put16(data, static_cast<quint16>(style));
    }
    return data;
}

QByteArray OlderXlsWriting::counted(const QByteArray &bytes) const
{
    QByteArray data;
    // The length as one byte for Excel 2.x and two bytes later, then the bytes in the encoding
    // given, with no conversion.
    if (m_version == Version::Excel2)
        data.append(static_cast<char>(bytes.size()));
    else
        Put16(data, static_cast<quint16>(bytes.size()));
    return data + bytes;
}

void OlderXlsWriting::number(int row, int column, double value, int style)
{
    QByteArray data = cell(row, column, style);
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    data.append(reinterpret_cast<const char *>(&bits), 8);
    // Laid out like the Excel 97 number cell apart from the Excel 2.x record type and attribute
    // bytes.
    PutRecord(m_cells, m_version == Version::Excel2 ? 0x0003 : 0x0203, data);
}

void OlderXlsWriting::integer(int row, int column, quint16 value, int style)
{
    QByteArray data = cell(row, column, style);
    Put16(data, value);
    PutRecord(m_cells, 0x0002, data);
}

void OlderXlsWriting::rk(int row, int column, qint32 value, int style)
{
    QByteArray data = cell(row, column, style);
    // value × 4 with the integer flag, so only values within 30 signed bits keep their value; 5
    // becomes 22.
    Put32(data, (static_cast<quint32>(value) << 2) | 0x02);
    PutRecord(m_cells, 0x027E, data);
}

void OlderXlsWriting::label(int row, int column, const QByteArray &bytes, int style)
{
    // A label past 2,080 bytes, its cell head included, goes on in CONTINUE records.
    PutContinued(m_cells, m_version == Version::Excel2 ? 0x0004 : 0x0204,
                 cell(row, column, style) + counted(bytes));
}

void OlderXlsWriting::richLabel(int row, int column, const QByteArray &bytes, int style)
{
    // One run: the text from its first character in font 5.
    const QByteArray runs("\x01\x00\x05", 3);
    PutContinued(m_cells, 0x00D6, cell(row, column, style) + counted(bytes) + runs);
}

void OlderXlsWriting::boolean(int row, int column, bool value)
{
    // Always style 0; then the value byte and a zero byte.
    QByteArray data = cell(row, column, 0);
    data.append(value ? '\1' : '\0');
    data.append('\0');
    PutRecord(m_cells, m_version == Version::Excel2 ? 0x0005 : 0x0205, data);
}

void OlderXlsWriting::formula(int row, int column, const QByteArray &result, int style)
{
    // The result is eight bytes as given: a double, or a typed result from formulaText or
    // formulaBoolean.
    QByteArray data = cell(row, column, style);
    data += result;
    // Options, then the formula's tokens: =1 (an integer token).
    const QByteArray tokens("\x1E\x01\x00", 3);
    // Excel 2.x has a one-byte option field and a one-byte token length; later versions a 16-bit
    // option field, four more bytes in 5.0, and a 16-bit length.
    if (m_version == Version::Excel2) {
        data.append('\0');
        data.append(static_cast<char>(tokens.size()));
    } else {
        Put16(data, 0);
        if (m_version == Version::Excel5)
            Put32(data, 0);
        Put16(data, static_cast<quint16>(tokens.size()));
    }
    data += tokens;
    const quint16 types[] = {0x0006, 0x0006, 0x0006, 0x0206, 0x0406, 0x0006};
    // Indexed by the version's enum value, as beginTypes is in bytes(); both tables have six
    // entries.
    PutRecord(m_cells, types[static_cast<int>(m_version)], data);
}

void OlderXlsWriting::formulaNumber(int row, int column, double value, int style)
{
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    formula(row, column, QByteArray(reinterpret_cast<const char *>(&bits), 8), style);
}

void OlderXlsWriting::formulaText(int row, int column, const QByteArray &bytes, int style)
{
    // A result with type 0 and its last two bytes 0xFF; the text itself goes in the record written
    // right after the formula.
    formula(row, column, QByteArray("\0\0\0\0\0\0\xFF\xFF", 8), style);
    PutContinued(m_cells, m_version == Version::Excel2 ? 0x0007 : 0x0207, counted(bytes));
}

void OlderXlsWriting::formulaBoolean(int row, int column, bool value)
{
    QByteArray result("\x01\0\0\0\0\0\xFF\xFF", 8);
    // The third byte gets the value; the formula uses style 0.
    result[2] = value ? '\1' : '\0';
    formula(row, column, result, 0);
}

QByteArray OlderXlsWriting::beginOfFile(quint16 kind) const
{
    QByteArray data;
    // Excel 2.x begins with 4 bytes (version, kind), 3.0 and 4.0 with 6, 5.0 with 8; bytes()
    // passes 0x0005 for 5.0's globals and 0x0010 for a sheet.
    switch (m_version) {
    case Version::Excel2:
        Put16(data, 0x0002);
        Put16(data, kind);
        break;
    case Version::Excel3:
    case Version::Excel4:
        Put16(data, m_version == Version::Excel3 ? 0x0300 : 0x0400);
        Put16(data, kind);
        Put16(data, 0);
        break;
    case Version::Excel5:
        Put16(data, 0x0500);
        Put16(data, kind);
        Put16(data, 0x0DBB);
        Put16(data, 1996);
        break;
    }
    return data;
}

QByteArray OlderXlsWriting::bytes() const
{
    // Before 5.0 the file is a lone sheet stream: its begin record says 0x0010 and the cells
    // follow the XFs with no compound file.
    const quint16 beginTypes[] = {0, 0, 0x0009, 0x0209, 0x0409, 0x0809};
    const quint16 beginType = beginTypes[static_cast<int>(m_version)];
    const bool workbook = m_version == Version::Excel5;
    QByteArray stream;
    PutRecord(stream, beginType, beginOfFile(workbook ? 0x0005 : 0x0010));
    // With m_encrypted a record of two fixed 16-bit values follows the begin record.
    if (m_encrypted) {
        QByteArray key;
        Put16(key, 0x1234);
        Put16(key, 0x5678);
        PutRecord(stream, 0x002F, key);
    }
    if (m_codePage)
        PutRecord(stream, 0x0042, *m_codePage);
    if (m_dates1904) {
        QByteArray mode;
        Put16(mode, 1);
        PutRecord(stream, 0x0022, mode);
    }
    // Fonts of 10 points, plain, in the automatic colour and of normal weight, in the sets.
    for (const quint8 set : m_version == Version::Excel5 ? m_fontSets : std::vector<quint8>()) {
        QByteArray font;
        // 200 is 10 points in twentieths, 0x7FFF the automatic colour, 400 the normal weight; one
        // font a set in m_fontSets, for Excel 5.0 only.
        Put16(font, 200);
        Put16(font, 0);
        Put16(font, 0x7FFF);
        Put16(font, 400);
        Put16(font, 0);
        font.append(QByteArray("\0\0", 2));
        font.append(static_cast<char>(set));
        font.append(QByteArray("\0\x05" "Arial", 7));
        PutRecord(stream, 0x0031, font);
    }
    // 5.0 gives each format its id from 164 as format() did, 4.0 a zero word first, 2.x and 3.0
    // none; then a one-byte count and the code.
    for (std::size_t index = 0; index < m_formats.size(); ++index) {
        QByteArray format;
        if (m_version == Version::Excel5)
            Put16(format, static_cast<quint16>(164 + index));
        else if (m_version == Version::Excel4)
            Put16(format, 0);
        format.append(static_cast<char>(m_formats[index].size()));
        format += m_formats[index];
        PutRecord(stream, m_version == Version::Excel5 || m_version == Version::Excel4 ? 0x041E
                                                                                     : 0x001E,
                  format);
    }
    // The XFs: of Excel 2.x one (the cells name their formats), of 3.0 and 4.0 one a format,
    // of 5.0/95 sixteen of General, then one a format.
    if (m_version == Version::Excel2) {
        // Excel 2.x gets a single all-zero XF record.
        PutRecord(stream, 0x0043, QByteArray(4, '\0'));
    } else if (m_version == Version::Excel5) {
        for (int index = 0; index < 16; ++index)
            PutRecord(stream, 0x00E0, QByteArray(16, '\0'));
        for (const auto &[font, format] : m_styles) {
            QByteArray style;
            Put16(style, font);
            Put16(style, format);
            style.append(QByteArray(12, '\0'));
            PutRecord(stream, 0x00E0, style);
        }
    } else {
        for (std::size_t index = 0; index < m_formats.size(); ++index) {
            QByteArray style(12, '\0');
            // In 3.0 and 4.0 byte 1 holds the format's position, so XF n uses format n, as
            // format() returned.
            style[1] = static_cast<char>(index);
            PutRecord(stream, m_version == Version::Excel3 ? 0x0243 : 0x0443, style);
        }
    }
    // Before 5.0 the stream itself is the file.
    if (!workbook) {
        stream += m_cells;
        PutRecord(stream, 0x000A, QByteArray());
        return stream;
    }
    // As in XlsWriting::workbookStream, the sheet record's offset is patched once the globals' end
    // is written; the name here has a one-byte count and its bytes as given.
    const qsizetype sheetOffsetAt = stream.size() + 4;
    QByteArray sheet;
    Put32(sheet, 0);
    sheet.append('\0');
    sheet.append('\0');
    sheet.append(static_cast<char>(m_sheetName.size()));
    sheet += m_sheetName;
    PutRecord(stream, 0x0085, sheet);
    PutRecord(stream, 0x000A, QByteArray());
    const quint32 sheetOffset = qToLittleEndian(static_cast<quint32>(stream.size()));
    stream.replace(sheetOffsetAt, 4, reinterpret_cast<const char *>(&sheetOffset), 4);
    PutRecord(stream, 0x0809, beginOfFile(0x0010));
    stream += m_cells;
    PutRecord(stream, 0x000A, QByteArray());
    // Padded to 4,096 bytes as in XlsWriting::bytes, and stored under the name "Book".
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteCompoundFile(
        buffer, stream.size(), [&](QIODevice &out) { out.write(stream); }, QStringLiteral("Book"));
    return buffer.data();
}

// Holds only for files laid out by WriteCompoundFile, with the stream from sector 0 and its entry
// second.
QByteArray StreamOf(const QByteArray &compoundFile)
{
    // The stream follows the header; its size is in the directory's second entry.
    const auto at = [&](qsizetype offset) {
        return qFromLittleEndian<quint32>(compoundFile.constData() + offset);
    };
    // Header offset 48 holds the directory's first sector n, found at 512 + n × 512; the second
    // entry's size sits 120 bytes into it.
    const qsizetype directory = 512 + qsizetype{at(48)} * 512;
    return compoundFile.mid(512, at(directory + 128 + 120));
}

QByteArray CompoundFileOf(const std::vector<CompoundEntry> &root)
{
    struct Entry {
        QString name;
        quint8 kind;
        QByteArray stream;
        quint32 child = NoEntry;
        quint32 left = NoEntry;
        quint32 right = NoEntry;
    };
    // Entry 0 is the root; add() appends a storage's children in order and enters each child
    // storage before its next sibling, so indexes run depth first.
    std::vector<Entry> entries{{QStringLiteral("Root Entry"), 5, {}}};
    const std::function<void(std::size_t, const std::vector<CompoundEntry> &)> add =
        [&](std::size_t storage, const std::vector<CompoundEntry> &children) {
            std::vector<quint32> indexes;
            for (const CompoundEntry &child : children) {
                indexes.push_back(static_cast<quint32>(entries.size()));
                // An entry with children is a storage, kind 1; any other is a stream, kind 2.
                entries.push_back({child.name, child.storage.empty() ? quint8{2} : quint8{1},
                                   child.stream});
                if (!child.storage.empty())
                    add(indexes.back(), child.storage);
            }
            const std::function<quint32(std::size_t, std::size_t)> tree =
                [&](std::size_t first, std::size_t end) {
                    if (first >= end)
                        return NoEntry;
                    // The siblings form a balanced binary tree by position: the middle one is the
                    // root and each half makes its subtree. For children a, b, c the storage's
                    // child is b, with a left and c right.
                    const std::size_t middle = (first + end) / 2;
                    entries[indexes[middle]].left = tree(first, middle);
                    entries[indexes[middle]].right = tree(middle + 1, end);
                    return indexes[middle];
                };
            entries[storage].child = tree(0, indexes.size());
        };
    add(0, root);

    // Streams under 4,096 bytes go in the mini stream, in 64-byte sectors of its own.
    QByteArray miniStream;
    QByteArray miniFat;
    std::vector<quint32> miniStarts(entries.size(), EndOfChain);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const QByteArray &stream = entries[index].stream;
        // Empty streams get no sectors and keep the end-of-chain start; streams of 4,096 bytes or
        // more go into regular sectors below.
        if (stream.isEmpty() || stream.size() >= 4096)
            continue;
        // Example: a 100-byte stream takes two 64-byte mini sectors from the mini FAT's present
        // length, chained first → first + 1 → end, with 28 zero bytes of padding.
        const qint64 sectors = (stream.size() + 63) / 64;
        const auto first = static_cast<quint32>(miniFat.size() / 4);
        miniStarts[index] = first;
        for (qint64 sector = 0; sector < sectors; ++sector)
            Put32(miniFat, sector + 1 == sectors ? EndOfChain
                                                 : first + static_cast<quint32>(sector) + 1);
        miniStream += stream;
        miniStream.append(QByteArray(sectors * 64 - stream.size(), '\0'));
    }
    // The mini FAT is rounded up to whole 512-byte sectors and filled with NoEntry.
    const qint64 miniFatSectors = (miniFat.size() + 511) / 512;
    miniFat.append(QByteArray(miniFatSectors * 512 - miniFat.size(), '\xFF'));

    // Sectors: the FAT, the directory, the mini stream's FAT, each stream, the mini stream.
    const auto directorySectors = static_cast<qint64>((entries.size() + 3) / 4);
    // Four 128-byte entries fill a directory sector; each large stream takes whole sectors, and
    // the mini stream is counted like one more.
    qint64 streamSectors = (miniStream.size() + 511) / 512;
    for (const Entry &entry : entries)
        streamSectors += entry.stream.size() >= 4096 ? (entry.stream.size() + 511) / 512 : 0;
    qint64 fatSectors = 1;
    // As in WriteCompoundFile the FAT also lists its own sectors; no DIFAT is written here, so
    // only the header's 109 slots name FAT sectors.
    while (fatSectors * 128 < fatSectors + directorySectors + miniFatSectors + streamSectors)
        ++fatSectors;
    QByteArray fat;
    for (qint64 index = 0; index < fatSectors; ++index)
        Put32(fat, 0xFFFFFFFD);
    // A FAT entry's index is its sector, so a chain's first sector is the number of entries
    // written so far; zero sectors give EndOfChain.
    const auto chain = [&](qint64 sectors) {
        const auto first = static_cast<quint32>(fat.size() / 4);
        for (qint64 index = 0; index < sectors; ++index)
            Put32(fat, index + 1 == sectors ? EndOfChain : first + static_cast<quint32>(index) + 1);
        return sectors > 0 ? first : EndOfChain;
    };
    // The directory follows the FAT, from sector fatSectors, as the header states.
    chain(directorySectors);
    const quint32 firstMiniFatSector = chain(miniFatSectors);
    QByteArray streams;
    std::vector<quint32> starts = miniStarts;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const QByteArray &stream = entries[index].stream;
        if (stream.size() < 4096)
            continue;
        const qint64 sectors = (stream.size() + 511) / 512;
        starts[index] = chain(sectors);
        streams += stream;
        streams.append(QByteArray(sectors * 512 - stream.size(), '\0'));
    }
    const qint64 miniStreamSectors = (miniStream.size() + 511) / 512;
    // The root entry's stream is the mini stream: its start and size tell a reader where the small
    // streams' 64-byte sectors lie.
    entries[0].stream = miniStream;
    // Chained after every large stream, matching the order the bytes are appended to streams.
    starts[0] = chain(miniStreamSectors);
    streams += miniStream;
    streams.append(QByteArray(miniStreamSectors * 512 - miniStream.size(), '\0'));

    QByteArray directory;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        directory += DirectoryEntry(entry.name, entry.kind, starts[index],
                                    static_cast<quint32>(entry.stream.size()), entry.child,
                                    entry.left, entry.right);
    }
    fat.append(QByteArray(fatSectors * 512 - fat.size(), '\xFF'));
    directory.append(QByteArray(directorySectors * 512 - directory.size(), '\0'));
    // The parts are written in the order chain() gave them sectors: FAT from 0, directory at
    // fatSectors, mini FAT, large streams, mini stream.
    return CompoundHeader(fatSectors, 0, static_cast<quint32>(fatSectors), 0, 0, miniFatSectors,
                          firstMiniFatSector)
           + fat + directory + miniFat + streams;
}
