#include "tests/support/xls_writing.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <functional>


namespace {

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

void PutRecord(QByteArray &stream, quint16 type, const QByteArray &data)
{
    Put16(stream, type);
    Put16(stream, static_cast<quint16>(data.size()));
    stream += data;
}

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
    QByteArray data;
    if (shortCount)
        data.append(static_cast<char>(text.size()));
    else
        Put16(data, static_cast<quint16>(text.size()));
    data.append('\x01');
    for (QChar character : text)
        Put16(data, character.unicode());
    return data;
}

} // namespace

void XlsWriting::number(int row, int column, double value)
{
    QByteArray data;
    Put16(data, static_cast<quint16>(row));
    Put16(data, static_cast<quint16>(column));
    Put16(data, 15);
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    data.append(reinterpret_cast<const char *>(&bits), 8);
    PutRecord(m_cells, 0x0203, data);
}

void XlsWriting::text(int row, int column, const QString &text)
{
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

QByteArray XlsWriting::workbookStream() const
{
    QByteArray stream;
    PutRecord(stream, 0x0809, BeginOfFile(0x0005));
    // Sixteen style XFs and one cell XF of the General format.
    QByteArray style(20, '\0');
    style[4] = '\xF5';
    style[5] = '\xFF';
    for (int index = 0; index < 16; ++index)
        PutRecord(stream, 0x00E0, style);
    QByteArray cellStyle(20, '\0');
    PutRecord(stream, 0x00E0, cellStyle);
    const qsizetype sheetOffsetAt = stream.size() + 4;
    QByteArray sheet;
    Put32(sheet, 0);
    sheet.append('\0');
    sheet.append('\0');
    sheet += Unicode(m_sheetName, true);
    PutRecord(stream, 0x0085, sheet);
    // The shared strings, split into CONTINUE records where a record is full; a text goes on
    // after a flag byte in the next record.
    if (!m_strings.empty()) {
        QByteArray table;
        Put32(table, static_cast<quint32>(m_strings.size()));
        Put32(table, static_cast<quint32>(m_strings.size()));
        quint16 type = 0x00FC;
        const auto flush = [&] {
            PutRecord(stream, type, table);
            table.clear();
            type = 0x003C;
        };
        constexpr qsizetype Full = 8224;
        for (const QString &text : m_strings) {
            // One byte a character where every character fits in one, as writers do.
            const bool wide = std::any_of(text.begin(), text.end(),
                                          [](QChar character) { return character.unicode() > 0xFF; });
            const char flags = wide ? '\x01' : '\x00';
            const qsizetype width = wide ? 2 : 1;
            if (table.size() + 3 + width > Full)
                flush();
            Put16(table, static_cast<quint16>(text.size()));
            table.append(flags);
            for (QChar character : text) {
                if (table.size() + width > Full) {
                    flush();
                    table.append(flags);
                }
                if (wide)
                    Put16(table, character.unicode());
                else
                    table.append(static_cast<char>(character.unicode()));
            }
        }
        flush();
    }
    PutRecord(stream, 0x000A, QByteArray());
    const quint32 sheetOffset = qToLittleEndian(static_cast<quint32>(stream.size()));
    stream.replace(sheetOffsetAt, 4, reinterpret_cast<const char *>(&sheetOffset), 4);
    PutRecord(stream, 0x0809, BeginOfFile(0x0010));
    stream += m_cells;
    PutRecord(stream, 0x000A, QByteArray());
    return stream;
}

namespace {

// A compound file of one stream, "Workbook", of `size` bytes that `writeStream` writes to
// `out`. Sectors: the stream, the directory, the FAT, then the FAT's further list (DIFAT)
// where 109 FAT sectors are not enough.
void WriteCompoundFile(QIODevice &out, qint64 size, const std::function<void(QIODevice &)> &writeStream)
{
    const qint64 streamSectors = (size + 511) / 512;
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    while (fatSectors * 128 < streamSectors + 1 + fatSectors + difatSectors) {
        ++fatSectors;
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
    }
    const auto directorySector = static_cast<quint32>(streamSectors);
    const quint32 firstFatSector = directorySector + 1;
    const auto firstDifatSector = static_cast<quint32>(firstFatSector + fatSectors);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    Put16(header, 0x003E);
    Put16(header, 3);
    Put16(header, 0xFFFE);
    Put16(header, 9);
    Put16(header, 6);
    header.append(QByteArray(10, '\0'));
    Put32(header, static_cast<quint32>(fatSectors));
    Put32(header, directorySector);
    Put32(header, 0);
    Put32(header, 4096);
    Put32(header, 0xFFFFFFFE);
    Put32(header, 0);
    Put32(header, difatSectors > 0 ? firstDifatSector : 0xFFFFFFFE);
    Put32(header, static_cast<quint32>(difatSectors));
    for (int slot = 0; slot < 109; ++slot)
        Put32(header, slot < fatSectors ? firstFatSector + static_cast<quint32>(slot)
                                        : 0xFFFFFFFF);
    out.write(header);
    writeStream(out);
    out.write(QByteArray(streamSectors * 512 - size, '\0'));

    const auto entry = [](const QString &name, quint8 kind, quint32 start, quint32 size,
                          quint32 child) {
        QByteArray data;
        for (QChar character : name)
            Put16(data, character.unicode());
        Put16(data, 0);
        data.append(QByteArray(64 - data.size(), '\0'));
        Put16(data, static_cast<quint16>((name.size() + 1) * 2));
        data.append(static_cast<char>(kind));
        data.append('\x01');
        Put32(data, 0xFFFFFFFF);
        Put32(data, 0xFFFFFFFF);
        Put32(data, child);
        data.append(QByteArray(36, '\0'));
        Put32(data, start);
        Put32(data, size);
        Put32(data, 0);
        return data;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0, 1)
                           + entry(QStringLiteral("Workbook"), 2, 0, static_cast<quint32>(size),
                                   0xFFFFFFFF);
    directory.append(QByteArray(512 - directory.size(), '\0'));
    out.write(directory);

    QByteArray fat;
    for (qint64 sector = 0; sector < streamSectors; ++sector)
        Put32(fat, sector + 1 == streamSectors ? 0xFFFFFFFE : static_cast<quint32>(sector + 1));
    Put32(fat, 0xFFFFFFFE);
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
    const auto whole = static_cast<quint32>(row * columns + column);
    if (numbers == GridNumbers::Whole)
        return (whole << 2) | 0x02;
    const auto bits = std::bit_cast<quint64>((whole + 1.0 / 3) / 16777216);
    return static_cast<quint32>(bits >> 32) & ~0x03u;
}

} // namespace

double GridNumber(GridNumbers numbers, int row, int column, int columns)
{
    const quint32 value = GridValue(numbers, row, column, columns);
    if (numbers == GridNumbers::Whole)
        return value >> 2;
    return std::bit_cast<double>(static_cast<quint64>(value) << 32);
}

bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns,
                     GridNumbers numbers)
{
    XlsWriting empty(sheetName);
    QByteArray stream = empty.workbookStream();
    // Without its sheet's end: the rows go before it.
    const QByteArray end = stream.right(4);
    stream.chop(4);
    // One MULRK record a row: its row, first column, (XF, RK) a cell, last column.
    const qint64 rowBytes = 4 + 4 + 6 * qint64{columns} + 2;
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
            Put16(record, static_cast<quint16>(numbers == GridNumbers::LongInOneRow ? 0 : row));
            Put16(record, 0);
            for (int column = 0; column < columns; ++column) {
                Put16(record, 15);
                Put32(record, GridValue(numbers, row, column, columns));
            }
            Put16(record, static_cast<quint16>(columns - 1));
            out.write(record);
        }
        out.write(end);
    });
    return file.error() == QFileDevice::NoError;
}
