#include "platform/excel/zip_directory.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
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
// An end record's count of entries that the zip64 end record gives instead.
constexpr quint16 CountInZip64Record = 0xFFFF;
constexpr quint16 Zip64FieldId = 0x0001;
// The most entries a directory holds: sixteen parts for each of the most sheets a reading
// takes (65,536), far more than any workbook has.
constexpr quint64 MostEntries = 16 * 65536;
// The longest name looked up, in bytes: the part names the reading takes are 1,024
// characters at most. Longer names are only checked for a NUL.
constexpr qsizetype LongestName = 4096;

quint16 U16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 U32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint64 U64(QByteArrayView bytes, qsizetype at)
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

bool Seek(std::FILE *file, quint64 offset)
{
    return offset <= static_cast<quint64>(std::numeric_limits<off_t>::max())
        && fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::optional<QByteArray> ReadBytesAt(std::FILE *file, quint64 offset, qint64 count)
{
    if (!Seek(file, offset))
        return std::nullopt;
    return ReadBytes(file, count);
}

bool StartsWith(QByteArrayView bytes, const char (&signature)[5])
{
    return bytes.startsWith(QByteArrayView(signature, 4));
}

// Passes over `count` bytes of the file: short runs read into `scratch` (a seek asks the
// system for the file's position each time), longer ones sought past.
bool Skip(std::FILE *file, qint64 count, QByteArray *scratch)
{
    if (count > scratch->size())
        return fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0;
    return std::fread(scratch->data(), 1, static_cast<size_t>(count), file)
        == static_cast<size_t>(count);
}

// A name as part names compare: ASCII letters in lower case, "\" as "/".
void AsPartName(char *name, qsizetype size)
{
    for (char *character = name; character != name + size; ++character) {
        if (*character >= 'A' && *character <= 'Z')
            *character = static_cast<char>(*character - 'A' + 'a');
        else if (*character == '\\')
            *character = '/';
    }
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

// The entry whose directory record starts at `record` of the file.
std::optional<ZipDirectoryEntry> EntryAt(std::FILE *file, quint64 record, quint64 before)
{
    const std::optional<QByteArray> fields = ReadBytesAt(file, record, DirectoryRecordBytes);
    if (!fields || !StartsWith(*fields, "PK\1\2"))
        return std::nullopt;
    std::optional<QByteArray> name = ReadBytes(file, U16(*fields, 28));
    const std::optional<QByteArray> extra = ReadBytes(file, U16(*fields, 30));
    if (!name || !extra)
        return std::nullopt;
    ZipDirectoryEntry entry;
    entry.name = std::move(*name);
    entry.crc = U32(*fields, 16);
    entry.method = U16(*fields, 10);
    entry.encrypted = (U16(*fields, 8) & 1) != 0;
    entry.packedSize = U32(*fields, 20);
    entry.size = U32(*fields, 24);
    quint64 localHeader = U32(*fields, 42);
    entry.sizesGiven = TakeZip64Values(*extra, {&entry.size, &entry.packedSize, &localHeader});
    entry.localHeader = localHeader + before;
    return entry;
}

// Where the directory starts and ends and how many entries it holds.
struct DirectoryPlace {
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
    // Where the end record that gives these is: the directory ends right before it, unless
    // bytes were put before the archive (the offsets then count from the archive's start).
    quint64 endRecord = 0;
    quint64 fileSize = 0;
};

// The end record's value agrees with the zip64 end record's where it gives one.
bool Agrees(quint64 value, quint64 inZip64Record, quint64 zip64Value)
{
    return value == inZip64Record || value == zip64Value;
}

// The directory's place by the end record and, where the archive has its own zip64 end record
// (right before its locator, the locator right before the end record, as zip64 writers put
// them), by that one; a locator with no record before it (bytes of a comment) is none of the
// archive's. Nothing when the two records give the directory other places or counts.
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
    const qsizetype endAt = tail->lastIndexOf(QByteArrayView("PK\5\6", 4),
                                              tail->size() - EndRecordBytes);
    if (endAt < 0)
        return std::nullopt;
    const QByteArrayView end = QByteArrayView(*tail).sliced(endAt);
    DirectoryPlace place{U32(end, 16), U32(end, 12), U16(end, 10),
                         static_cast<quint64>(tailAt + endAt), static_cast<quint64>(fileSize)};
    constexpr qint64 Zip64Bytes = Zip64EndRecordBytes + Zip64LocatorBytes;
    if (place.endRecord >= static_cast<quint64>(Zip64Bytes)) {
        const quint64 recordAt = place.endRecord - Zip64Bytes;
        const std::optional<QByteArray> zip64 = ReadBytesAt(file, recordAt, Zip64Bytes);
        if (zip64 && StartsWith(*zip64, "PK\6\6")
            && StartsWith(QByteArrayView(*zip64).sliced(Zip64EndRecordBytes), "PK\6\7")) {
            const DirectoryPlace given{U64(*zip64, 48), U64(*zip64, 40), U64(*zip64, 32),
                                       recordAt, place.fileSize};
            if (!Agrees(place.offset, InZip64Field, given.offset)
                || !Agrees(place.size, InZip64Field, given.size)
                || !Agrees(place.count, CountInZip64Record, given.count))
                return std::nullopt;
            place = given;
        }
    }
    if (place.offset > place.endRecord || place.size > place.endRecord - place.offset)
        return std::nullopt;
    return place;
}

} // namespace

QByteArray AsPartName(QByteArrayView name)
{
    QByteArray key = name.toByteArray();
    AsPartName(key.data(), key.size());
    return key;
}

ZipDirectory::Reading ZipDirectory::read(std::FILE *file)
{
    m_places.clear();
    const std::optional<DirectoryPlace> place = FindDirectory(file);
    if (!place || place->count == 0)
        return Reading::Damaged;
    if (place->count > MostEntries)
        return Reading::TooLarge;
    m_before = place->endRecord - place->offset - place->size;
    m_seed = QHashSeed::globalSeed();
    quint64 recordAt = place->offset + m_before;
    if (!Seek(file, recordAt))
        return Reading::Damaged;
    // Each entry takes its record's bytes at least, so a count past what the file holds ends
    // at its end. Only the names are read; the rest of a record when its part is looked up.
    char fields[DirectoryRecordBytes];
    const QByteArrayView record(fields, DirectoryRecordBytes);
    QByteArray name(LongestName, Qt::Uninitialized);
    for (quint64 index = 0; index < place->count; ++index) {
        if (std::fread(fields, 1, sizeof fields, file) != sizeof fields
            || !StartsWith(record, "PK\1\2"))
            return Reading::Damaged;
        const qint64 nameBytes = U16(record, 28);
        // The extra field and the comment.
        const qint64 rest = U16(record, 30) + U16(record, 32);
        const quint64 next = recordAt + DirectoryRecordBytes + nameBytes + rest;
        if (next > place->fileSize)
            return Reading::Damaged;
        // A name with a NUL in it is read as the name before it by some zip readers, whole by
        // others: the archive is read two ways.
        for (qint64 left = nameBytes; left > 0;) {
            const qint64 piece = std::min<qint64>(left, LongestName);
            if (std::fread(name.data(), 1, static_cast<size_t>(piece), file)
                    != static_cast<size_t>(piece)
                || std::memchr(name.constData(), 0, static_cast<size_t>(piece)))
                return Reading::Damaged;
            left -= piece;
        }
        if (nameBytes <= LongestName) {
            AsPartName(name.data(), nameBytes);
            m_places.push_back({hashOf(QByteArrayView(name.constData(), nameBytes)), recordAt});
        }
        if (!Skip(file, rest, &name))
            return Reading::Damaged;
        recordAt = next;
    }
    // By hash, so that a look-up reads only the records of its hash.
    std::sort(m_places.begin(), m_places.end(), [](const Place &left, const Place &right) {
        return left.hash < right.hash;
    });
    return Reading::Read;
}

ZipDirectory::Lookup ZipDirectory::find(std::FILE *file, QByteArrayView name,
                                        ZipDirectoryEntry *entry) const
{
    if (name.size() > LongestName)
        return Lookup::Missing;
    const QByteArray key = AsPartName(name);
    const size_t hash = hashOf(key);
    bool found = false;
    const auto byHash = [](const Place &place, size_t value) { return place.hash < value; };
    for (auto place = std::lower_bound(m_places.begin(), m_places.end(), hash, byHash);
         place != m_places.end() && place->hash == hash; ++place) {
        std::optional<ZipDirectoryEntry> named = EntryAt(file, place->record, m_before);
        if (!named)
            return Lookup::Damaged;
        if (AsPartName(named->name) != key)
            continue;
        if (found)
            return Lookup::Damaged;
        found = true;
        *entry = std::move(*named);
    }
    return found ? Lookup::Found : Lookup::Missing;
}

size_t ZipDirectory::hashOf(QByteArrayView key) const
{
    return qHash(key, m_seed);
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
