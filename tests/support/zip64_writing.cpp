/*
 * Builds zip archives byte by byte for tests, so that records can carry zip64 extra fields, data
 * descriptors and disagreements between the local headers and the directory. DeflatedEntry and
 * StoredEntry prepare a ZipEntry with its packed bytes, CRC-32 and unpacked size. Zip64Archive
 * writes each entry's local header and data, recording the offsets as it goes. It then writes the
 * central directory from the same entries, optionally a zip64 end record with its locator, and
 * finally the plain end record. The Zip64Sizes choice applies to the whole archive, while the
 * ZipEntry fields damage single records.
 */
#include "tests/support/zip64_writing.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

// Written into a 32-bit field to say that the real value sits in the zip64 extra field.
constexpr quint32 InZip64Field = 0xFFFFFFFF;

// Appends the value in little-endian order, the byte order of every zip field; Put32 and Put64 do
// the same with 4 and 8 bytes.
void Put16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void Put32(QByteArray &bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void Put64(QByteArray &bytes, quint64 value)
{
    char data[8];
    qToLittleEndian(value, data);
    bytes.append(data, 8);
}

// zlib's CRC-32 over the unpacked bytes, started from the initial value that crc32(0, nullptr, 0)
// returns.
quint32 Crc(const QByteArray &bytes)
{
    return static_cast<quint32>(crc32(crc32(0, nullptr, 0),
                                      reinterpret_cast<const Bytef *>(bytes.constData()),
                                      static_cast<uInt>(bytes.size())));
}

// The zip64 extra field of the values given, cut to `length` bytes of them (-1: whole); none
// when it would hold nothing or is cut to 0.
QByteArray Zip64Field(const QList<quint64> &values, qsizetype length = -1)
{
    // Each value takes 8 bytes. With values {size, packed} and length 12, the field keeps the size
    // and half of the packed size, and its length says 12.
    QByteArray held;
    for (const quint64 value : values)
        Put64(held, value);
    if (length >= 0)
        held.truncate(length);
    if (held.isEmpty())
        return QByteArray();
    QByteArray field;
    // The zip64 field's header id, followed by its data length.
    Put16(field, 0x0001);
    Put16(field, static_cast<quint16>(held.size()));
    return field + held;
}

// What a local header and a directory entry share from their version needed on: version,
// flags, method, time and date, checksum, sizes, and the lengths of the name and extra field.
QByteArray CommonFields(const ZipEntry &entry, const QByteArray &name, quint16 flags, quint32 crc,
                        quint32 packedSize, quint32 size, qsizetype extraLength)
{
    QByteArray fields;
    Put16(fields, 45);
    Put16(fields, flags);
    // Method 0 for stored bytes, 8 for deflate.
    Put16(fields, entry.stored ? 0 : 8);
    Put16(fields, 0);
    Put16(fields, 0x5A21);
    Put32(fields, crc);
    Put32(fields, packedSize);
    Put32(fields, size);
    // Both lengths are written as 16-bit fields.
    Put16(fields, static_cast<quint16>(name.size()));
    Put16(fields, static_cast<quint16>(extraLength));
    return fields;
}

// The local header of an entry, its data and any data descriptor after it.
QByteArray LocalEntry(const ZipEntry &entry, Zip64Sizes sizes)
{
    const auto packedSize = static_cast<quint64>(entry.packed.size());
    const auto size = static_cast<quint64>(entry.size);
    // Only the local header takes localName; the directory always uses name.
    const QByteArray name = entry.localName.isEmpty() ? entry.name : entry.localName;
    const bool after =
        sizes == Zip64Sizes::AfterTheData || sizes == Zip64Sizes::DirectoryOnlyAfterTheData;
    const quint16 flags = after ? 0x0008 : 0;
    QByteArray local("PK\x03\x04", 4);
    switch (sizes) {
    case Zip64Sizes::Both:
    case Zip64Sizes::Unpacked:
    case Zip64Sizes::AfterTheData: {
        // A local header's zip64 field holds both sizes.
        const QByteArray field = after ? Zip64Field({0, 0}) : Zip64Field({size, packedSize});
        local += CommonFields(entry, name, flags, after ? 0 : entry.crc, InZip64Field,
                              InZip64Field, field.size())
            + name + field;
        break;
    }
    case Zip64Sizes::None:
    case Zip64Sizes::DirectoryOnly:
        local += CommonFields(entry, name, flags, entry.crc, static_cast<quint32>(packedSize),
                              static_cast<quint32>(size), 0)
            + name;
        break;
    case Zip64Sizes::DirectoryOnlyAfterTheData:
        // No CRC, no sizes and no zip64 field here; the plain descriptor after the data gives
        // them.
        local += CommonFields(entry, name, flags, 0, 0, 0, 0) + name;
        break;
    }
    local += entry.packed;
    // A zip64 descriptor carries 8-byte sizes, while the plain one below carries 4-byte sizes.
    if (sizes == Zip64Sizes::AfterTheData) {
        local += QByteArray("PK\x07\x08", 4);
        Put32(local, entry.crc);
        Put64(local, packedSize);
        Put64(local, size);
    } else if (sizes == Zip64Sizes::DirectoryOnlyAfterTheData) {
        local += QByteArray("PK\x07\x08", 4);
        Put32(local, entry.crc);
        Put32(local, static_cast<quint32>(packedSize));
        Put32(local, static_cast<quint32>(size));
    }
    return local;
}

} // namespace

// Negative window bits ask zlib for a raw deflate stream without its wrapper. The output buffer is
// sized by deflateBound, so that a single Z_FINISH call can finish; the buffer is then cut to
// total_out. The CRC and the size are taken over the unpacked bytes.
ZipEntry DeflatedEntry(const QByteArray &name, const QByteArray &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    ZipEntry entry;
    entry.name = name;
    entry.packed = packed;
    entry.crc = Crc(bytes);
    entry.size = bytes.size();
    return entry;
}

// The packed bytes are the bytes themselves, and stored makes CommonFields write method 0.
ZipEntry StoredEntry(const QByteArray &name, const QByteArray &bytes)
{
    ZipEntry entry;
    entry.name = name;
    entry.packed = bytes;
    entry.crc = Crc(bytes);
    entry.size = bytes.size();
    entry.stored = true;
    return entry;
}

// Signature, then disk 0 as the one holding the zip64 end record, its offset, and one disk in all.
QByteArray Zip64Locator(quint64 recordAt)
{
    QByteArray locator("PK\x06\x07", 4);
    Put32(locator, 0);
    Put64(locator, recordAt);
    Put32(locator, 1);
    return locator;
}

QByteArray Zip64Archive(const QList<ZipEntry> &entries, Zip64Sizes sizes, bool zip64End,
                        bool offsetsInZip64)
{
    QByteArray archive;
    QList<quint32> offsets;
    for (const ZipEntry &entry : entries) {
        // Offsets are kept as 32 bits; they are the positions of each local header in the output.
        offsets.append(static_cast<quint32>(archive.size()));
        archive += LocalEntry(entry, sizes);
    }
    QByteArray directory;
    qint64 count = 0;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const ZipEntry &entry = entries[index];
        const auto packedSize = static_cast<quint64>(entry.packed.size());
        const auto size = static_cast<quint64>(entry.size);
        // With localHeaderOf set, the record points at another entry's local header. For example,
        // entry 1 with localHeaderOf 0 gets offset 0, and the value must index an existing entry.
        const quint32 offset = offsets[entry.localHeaderOf < 0 ? index : entry.localHeaderOf];
        // The directory's zip64 field holds the values whose 32-bit fields say 0xFFFFFFFF.
        const bool sizeToo = sizes != Zip64Sizes::None;
        // The values follow the zip64 order of size, packed size, offset. Unpacked with
        // offsetsInZip64 gives {size, offset}, which is 16 bytes.
        const bool packedToo = sizeToo && sizes != Zip64Sizes::Unpacked;
        QList<quint64> values;
        if (sizeToo)
            values.append(size);
        if (packedToo)
            values.append(packedSize);
        if (offsetsInZip64)
            values.append(offset);
        const QByteArray field = Zip64Field(values, entry.directoryZip64Bytes);
        const auto flags = static_cast<quint16>(
            sizes == Zip64Sizes::AfterTheData || sizes == Zip64Sizes::DirectoryOnlyAfterTheData
                ? 0x0008
                : 0);
        QByteArray record("PK\x01\x02", 4);
        Put16(record, 45);
        record += CommonFields(entry, entry.name, flags, entry.crc,
                               packedToo ? InZip64Field : static_cast<quint32>(packedSize),
                               sizeToo ? InZip64Field : static_cast<quint32>(size), field.size());
        Put16(record, static_cast<quint16>(entry.directoryComment.size()));
        Put16(record, 0); // disk
        Put16(record, 0); // internal attributes
        Put32(record, 0); // external attributes
        Put32(record, offsetsInZip64 ? InZip64Field : offset);
        record += entry.name + field + entry.directoryComment;
        // directoryCopies repeats the whole record, and count includes the copies. One entry with
        // 70000 copies gives a count of 70001.
        directory += record.repeated(1 + entry.directoryCopies);
        count += 1 + entry.directoryCopies;
    }
    // The directory starts right after the last entry's data.
    const auto directoryAt = static_cast<quint32>(archive.size());
    archive += directory;
    // 44 is the record's length counting from after its size field. The record holds the versions,
    // two disk numbers of 0, the full entry counts, the directory size and the directory offset;
    // the locator that follows points back at the record's start.
    if (zip64End) {
        const auto recordAt = static_cast<quint64>(archive.size());
        archive += QByteArray("PK\x06\x06", 4);
        Put64(archive, 44);
        Put16(archive, 45);
        Put16(archive, 45);
        Put32(archive, 0);
        Put32(archive, 0);
        Put64(archive, static_cast<quint64>(count));
        Put64(archive, static_cast<quint64>(count));
        Put64(archive, static_cast<quint64>(directory.size()));
        Put64(archive, directoryAt);
        archive += Zip64Locator(recordAt);
    }
    // A count past the end record's field is the zip64 end record's to give.
    const auto shortCount = static_cast<quint16>(std::min<qint64>(count, 0xFFFF));
    // Disk numbers 0, the entry counts, the directory's size and offset, and a comment length of
    // 0.
    archive += QByteArray("PK\x05\x06", 4);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, shortCount);
    Put16(archive, shortCount);
    Put32(archive, static_cast<quint32>(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, 0);
    return archive;
}
