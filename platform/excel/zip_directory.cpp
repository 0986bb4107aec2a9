#include "platform/excel/zip_directory.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace excel {
namespace {

constexpr qint64 EndRecordBytes = 22;
constexpr qint64 LongestComment = 0xFFFF;
constexpr qint64 Zip64LocatorBytes = 20;
constexpr qint64 Zip64EndRecordBytes = 56;
constexpr qint64 DirectoryRecordBytes = 46;
constexpr qint64 LocalHeaderBytes = 30;
// A 32-bit field whose value the zip64 extra field gives instead.
constexpr quint32 InZip64Field = 0xFFFFFFFF;
constexpr quint16 Zip64FieldId = 0x0001;

quint16 U16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 U32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint64 U64(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// `count` bytes from where the file is; nothing when it ends before them.
std::optional<QByteArray> ReadBytes(std::FILE *file, qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && std::fread(bytes.data(), 1, static_cast<size_t>(count), file)
            != static_cast<size_t>(count))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ReadBytesAt(std::FILE *file, quint64 offset, qint64 count)
{
    if (offset > static_cast<quint64>(std::numeric_limits<off_t>::max())
        || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return std::nullopt;
    return ReadBytes(file, count);
}

bool StartsWith(const QByteArray &bytes, const char (&signature)[5])
{
    return bytes.startsWith(QByteArrayView(signature, 4));
}

// Takes from a directory entry's zip64 extra field the values whose 32-bit fields say
// 0xFFFFFFFF: the unpacked size, the packed size and the local header's offset, in that order
// and only those. False when one of them is not there.
bool TakeZip64Values(const QByteArray &extra, std::initializer_list<quint64 *> values)
{
    qsizetype field = -1;
    qsizetype end = 0;
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const qsizetype next = at + 4 + U16(extra, at + 2);
        if (next > extra.size())
            break;
        if (U16(extra, at) == Zip64FieldId) {
            field = at + 4;
            end = next;
            break;
        }
        at = next;
    }
    for (quint64 *value : values) {
        if (*value != InZip64Field)
            continue;
        if (field < 0 || field + 8 > end)
            return false;
        *value = U64(extra, field);
        field += 8;
    }
    return true;
}

// Where the directory starts and ends and how many entries it holds, by the end record and,
// where a zip64 end record is found through its locator before it, by that one.
struct DirectoryPlace {
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
    // Where the end record that gives these is: the directory ends right before it, unless
    // bytes were put before the archive (the offsets then count from the archive's start).
    quint64 endRecord = 0;
};

std::optional<DirectoryPlace> FindDirectory(std::FILE *file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const qint64 fileSize = ftello(file);
    if (fileSize < EndRecordBytes)
        return std::nullopt;
    const qint64 tailSize = std::min(fileSize, EndRecordBytes + LongestComment);
    const qint64 tailAt = fileSize - tailSize;
    const std::optional<QByteArray> tail = ReadBytesAt(file, tailAt, tailSize);
    if (!tail)
        return std::nullopt;
    const qsizetype end = tail->lastIndexOf(QByteArrayView("PK\5\6", 4),
                                            tail->size() - EndRecordBytes);
    if (end < 0)
        return std::nullopt;
    DirectoryPlace place{U32(*tail, end + 16), U32(*tail, end + 12), U16(*tail, end + 10),
                         static_cast<quint64>(tailAt + end)};
    if (place.endRecord >= Zip64LocatorBytes) {
        const std::optional<QByteArray> locator =
            ReadBytesAt(file, place.endRecord - Zip64LocatorBytes, Zip64LocatorBytes);
        if (locator && StartsWith(*locator, "PK\6\7")) {
            const quint64 recordAt = U64(*locator, 8);
            const std::optional<QByteArray> record =
                ReadBytesAt(file, recordAt, Zip64EndRecordBytes);
            if (record && StartsWith(*record, "PK\6\6"))
                place = {U64(*record, 48), U64(*record, 40), U64(*record, 32), recordAt};
        }
    }
    if (place.offset > place.endRecord || place.size > place.endRecord - place.offset)
        return std::nullopt;
    return place;
}

} // namespace

std::optional<QList<ZipDirectoryEntry>> ReadZipDirectory(std::FILE *file)
{
    const std::optional<DirectoryPlace> place = FindDirectory(file);
    if (!place || place->count == 0)
        return std::nullopt;
    const quint64 before = place->endRecord - place->offset - place->size;
    if (fseeko(file, static_cast<off_t>(place->offset + before), SEEK_SET) != 0)
        return std::nullopt;
    QList<ZipDirectoryEntry> entries;
    // Each entry takes its record's bytes at least, so a count past what the file holds ends
    // at its end.
    for (quint64 index = 0; index < place->count; ++index) {
        const std::optional<QByteArray> record = ReadBytes(file, DirectoryRecordBytes);
        if (!record || !StartsWith(*record, "PK\1\2"))
            return std::nullopt;
        const std::optional<QByteArray> name = ReadBytes(file, U16(*record, 28));
        const std::optional<QByteArray> extra = ReadBytes(file, U16(*record, 30));
        if (!name || !extra || fseeko(file, U16(*record, 32), SEEK_CUR) != 0)
            return std::nullopt;
        ZipDirectoryEntry entry;
        entry.name = *name;
        entry.crc = U32(*record, 16);
        entry.method = U16(*record, 10);
        entry.encrypted = (U16(*record, 8) & 1) != 0;
        entry.packedSize = U32(*record, 20);
        entry.size = U32(*record, 24);
        quint64 localHeader = U32(*record, 42);
        entry.sizesGiven =
            TakeZip64Values(*extra, {&entry.size, &entry.packedSize, &localHeader});
        entry.localHeader = localHeader + before;
        entries.append(std::move(entry));
    }
    return entries;
}

std::optional<quint64> LocalDataStart(std::FILE *file, quint64 offset, const QByteArray &name,
                                      quint16 method)
{
    const std::optional<QByteArray> header = ReadBytesAt(file, offset, LocalHeaderBytes);
    if (!header || !StartsWith(*header, "PK\3\4") || U16(*header, 8) != method)
        return std::nullopt;
    const std::optional<QByteArray> localName = ReadBytes(file, U16(*header, 26));
    if (localName != name)
        return std::nullopt;
    return offset + LocalHeaderBytes + U16(*header, 26) + U16(*header, 28);
}

} // namespace excel
