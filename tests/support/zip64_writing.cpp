#include "tests/support/zip64_writing.h"

#include <QtEndian>

#include <zlib.h>

namespace {

constexpr quint32 InZip64Field = 0xFFFFFFFF;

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

quint32 Crc(const QByteArray &bytes)
{
    return static_cast<quint32>(crc32(crc32(0, nullptr, 0),
                                      reinterpret_cast<const Bytef *>(bytes.constData()),
                                      static_cast<uInt>(bytes.size())));
}

// The zip64 extra field of the sizes given.
QByteArray Zip64Field(const QList<quint64> &sizes)
{
    QByteArray field;
    Put16(field, 0x0001);
    Put16(field, static_cast<quint16>(8 * sizes.size()));
    for (const quint64 size : sizes)
        Put64(field, size);
    return field;
}

// What a local header and a directory entry share from their version needed on: version,
// flags, method, time and date, checksum, sizes, and the lengths of the name and extra field.
QByteArray CommonFields(const ZipEntry &entry, quint16 flags, quint32 crc, quint32 packedSize,
                        quint32 size, qsizetype extraLength)
{
    QByteArray fields;
    Put16(fields, 45);
    Put16(fields, flags);
    Put16(fields, entry.stored ? 0 : 8);
    Put16(fields, 0);
    Put16(fields, 0x5A21);
    Put32(fields, crc);
    Put32(fields, packedSize);
    Put32(fields, size);
    Put16(fields, static_cast<quint16>(entry.name.size()));
    Put16(fields, static_cast<quint16>(extraLength));
    return fields;
}

} // namespace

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
    return ZipEntry{name, packed, Crc(bytes), bytes.size(), false};
}

ZipEntry StoredEntry(const QByteArray &name, const QByteArray &bytes)
{
    return ZipEntry{name, bytes, Crc(bytes), bytes.size(), true};
}

QByteArray Zip64Archive(const QList<ZipEntry> &entries, Zip64Sizes sizes, bool zip64End)
{
    QByteArray archive;
    QByteArray directory;
    for (const ZipEntry &entry : entries) {
        const auto offset = static_cast<quint32>(archive.size());
        const auto packedSize = static_cast<quint64>(entry.packed.size());
        const auto size = static_cast<quint64>(entry.size);
        // A local header's zip64 field holds both sizes; the directory's those whose 32-bit
        // fields say 0xFFFFFFFF.
        const bool after = sizes == Zip64Sizes::AfterTheData;
        const quint16 flags = after ? 0x0008 : 0;
        const QByteArray local = after ? Zip64Field({0, 0}) : Zip64Field({size, packedSize});
        archive += QByteArray("PK\x03\x04", 4)
            + CommonFields(entry, flags, after ? 0 : entry.crc, InZip64Field, InZip64Field,
                           local.size())
            + entry.name + local;
        archive += entry.packed;
        if (after) {
            archive += QByteArray("PK\x07\x08", 4);
            Put32(archive, entry.crc);
            Put64(archive, packedSize);
            Put64(archive, size);
        }
        const bool packedToo = sizes != Zip64Sizes::Unpacked;
        const quint32 packed32 = packedToo ? InZip64Field : static_cast<quint32>(packedSize);
        const QByteArray field = packedToo ? Zip64Field({size, packedSize}) : Zip64Field({size});
        directory += QByteArray("PK\x01\x02", 4);
        Put16(directory, 45);
        directory += CommonFields(entry, flags, entry.crc, packed32, InZip64Field, field.size());
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += entry.name + field;
    }
    const auto directoryAt = static_cast<quint32>(archive.size());
    archive += directory;
    const auto count = static_cast<quint16>(entries.size());
    if (zip64End) {
        const auto recordAt = static_cast<quint64>(archive.size());
        archive += QByteArray("PK\x06\x06", 4);
        Put64(archive, 44);
        Put16(archive, 45);
        Put16(archive, 45);
        Put32(archive, 0);
        Put32(archive, 0);
        Put64(archive, count);
        Put64(archive, count);
        Put64(archive, static_cast<quint64>(directory.size()));
        Put64(archive, directoryAt);
        archive += QByteArray("PK\x06\x07", 4);
        Put32(archive, 0);
        Put64(archive, recordAt);
        Put32(archive, 1);
    }
    archive += QByteArray("PK\x05\x06", 4);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, count);
    Put16(archive, count);
    Put32(archive, static_cast<quint32>(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, 0);
    return archive;
}
