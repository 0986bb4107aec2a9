#include "platform/excel/zip_archive.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace excel {
namespace {

// Parts unpack in chunks of this size and are read as they unpack.
constexpr int ChunkBytes = 64 * 1024;
// A 32-bit size field that gives its size in the zip64 extra field instead.
constexpr quint64 InZip64Field = 0xFFFFFFFF;
constexpr quint16 Zip64FieldId = 0x0001;

// The archive is opened close-on-exec: a program started meanwhile (the .xls reader) must not
// inherit it.
voidpf ZCALLBACK OpenClosingOnExec(voidpf, const void *fileName, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return std::fopen(static_cast<const char *>(fileName), "rbe");
}

// Takes the sizes a directory entry gives in its zip64 extra field: it holds the unpacked size
// where that 32-bit field is 0xFFFFFFFF, then the packed size where that one is, in that
// order. True when it gave either; a size it does not give stays as it was.
bool TakeZip64Sizes(QByteArrayView extra, quint64 *size, quint64 *packedSize)
{
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const auto id = qFromLittleEndian<quint16>(extra.data() + at);
        const qsizetype end = at + 4 + qFromLittleEndian<quint16>(extra.data() + at + 2);
        if (end > extra.size())
            return false;
        if (id == Zip64FieldId) {
            bool taken = false;
            qsizetype field = at + 4;
            for (quint64 *value : {size, packedSize}) {
                if (*value != InZip64Field)
                    continue;
                if (field + 8 > end)
                    break;
                *value = qFromLittleEndian<quint64>(extra.data() + field);
                field += 8;
                taken = true;
            }
            return taken;
        }
        at = end;
    }
    return false;
}

qint64 SizeOf(quint64 size)
{
    return static_cast<qint64>(std::min<quint64>(size, std::numeric_limits<qint64>::max()));
}

// The bytes of an entry as they unpack from its packed bytes at the file's position: inflated,
// or as they are when stored.
class Unpacking {
public:
    Unpacking(std::FILE *file, qint64 packedSize, bool deflated)
        : m_file(file), m_packedLeft(packedSize), m_deflated(deflated)
    {
        if (m_deflated) {
            m_input.resize(ChunkBytes);
            m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
        }
    }
    Unpacking(const Unpacking &) = delete;
    Unpacking &operator=(const Unpacking &) = delete;
    ~Unpacking()
    {
        if (m_deflated && m_ready)
            inflateEnd(&m_stream);
    }

    // Up to `capacity` bytes into `out`: how many, 0 at the entry's end, -1 when its bytes are
    // damaged or end before their stream does.
    qsizetype read(char *out, qsizetype capacity)
    {
        if (!m_deflated)
            return readPacked(out, std::min<qint64>(capacity, m_packedLeft));
        if (!m_ready)
            return -1;
        m_stream.next_out = reinterpret_cast<Bytef *>(out);
        m_stream.avail_out = static_cast<uInt>(capacity);
        while (!m_ended && m_stream.avail_out == capacity) {
            if (m_stream.avail_in == 0) {
                const qsizetype count =
                    readPacked(m_input.data(), std::min<qint64>(m_input.size(), m_packedLeft));
                if (count <= 0)
                    return -1;
                m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
                m_stream.avail_in = static_cast<uInt>(count);
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (status != Z_OK)
                return -1;
        }
        return capacity - m_stream.avail_out;
    }

private:
    qsizetype readPacked(char *out, qsizetype count)
    {
        if (count > 0 && std::fread(out, 1, static_cast<size_t>(count), m_file)
                != static_cast<size_t>(count))
            return -1;
        m_packedLeft -= count;
        return count;
    }

    std::FILE *m_file;
    qint64 m_packedLeft;
    bool m_deflated;
    bool m_ready = false;
    bool m_ended = false;
    z_stream m_stream{};
    std::vector<char> m_input;
};

QString Key(QString name)
{
    return name.replace(u'\\', u'/').toCaseFolded();
}

} // namespace

ZipArchive::~ZipArchive()
{
    if (m_file)
        unzClose(m_file);
}

bool ZipArchive::open(const QString &fileName)
{
    m_fileName = fileName;
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenClosingOnExec;
    m_file = unzOpen2_64(QFile::encodeName(fileName).constData(), &functions);
    if (!m_file)
        return false;
    std::vector<char> extra(65536);
    int status = unzGoToFirstFile(m_file);
    for (; status == UNZ_OK; status = unzGoToNextFile(m_file)) {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_file, &info, name, sizeof name - 1, extra.data(),
                                    static_cast<uLong>(extra.size()), nullptr, 0)
            != UNZ_OK)
            return false;
        unz64_file_pos position{};
        if (unzGetFilePos64(m_file, &position) != UNZ_OK)
            return false;
        // Of two names that differ in case or separators only (a damaged package), the
        // first counts.
        const QString key = Key(QString::fromUtf8(name));
        if (m_entries.contains(key))
            continue;
        quint64 size = info.uncompressed_size;
        quint64 packedSize = info.compressed_size;
        const bool zip64 = TakeZip64Sizes(
            QByteArrayView(extra.data(),
                           std::min<qsizetype>(info.size_file_extra, extra.size())),
            &size, &packedSize);
        m_entries.insert(key, Entry{position, SizeOf(size), zip64, SizeOf(packedSize),
                                    static_cast<quint32>(info.crc),
                                    static_cast<int>(info.compression_method),
                                    (info.flag & 1) != 0});
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

qint64 ZipArchive::size(const QString &name) const
{
    return m_entries.value(Key(name)).size;
}

ZipArchive::Status ZipArchive::stream(const QString &name, qint64 budget,
                                      const std::function<bool(QByteArrayView)> &each)
{
    const auto entry = m_entries.constFind(Key(name));
    if (entry == m_entries.constEnd())
        return Status::Missing;
    if (entry->size > budget)
        return Status::TooLarge;
    if (entry->zip64)
        return unpackZip64(*entry, each);
    unz64_file_pos position = entry->position;
    if (unzGoToFilePos64(m_file, &position) != UNZ_OK || unzOpenCurrentFile(m_file) != UNZ_OK)
        return Status::Damaged;
    std::vector<char> buffer(ChunkBytes);
    qint64 unpacked = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(m_file, buffer.data(), ChunkBytes)) > 0) {
        unpacked += read;
        if (unpacked > entry->size)
            break;
        if (!each(QByteArrayView(buffer.data(), read))) {
            unzCloseCurrentFile(m_file);
            return Status::Read;
        }
    }
    // A damaged entry fails its read, its size or its checksum at the close.
    const bool sound = read == 0 && unpacked == entry->size;
    if (unzCloseCurrentFile(m_file) != UNZ_OK || !sound)
        return Status::Damaged;
    return Status::Read;
}

ZipArchive::Status ZipArchive::unpackZip64(const Entry &entry,
                                           const std::function<bool(QByteArrayView)> &each)
{
    // The archive library checks the entry's local header and finds where its bytes start;
    // they are read as packed from there, up to the packed size the directory gives.
    unz64_file_pos position = entry.position;
    if (entry.encrypted || (entry.method != 0 && entry.method != Z_DEFLATED)
        || unzGoToFilePos64(m_file, &position) != UNZ_OK
        || unzOpenCurrentFile2(m_file, nullptr, nullptr, 1) != UNZ_OK)
        return Status::Damaged;
    const ZPOS64_T start = unzGetCurrentFileZStreamPos64(m_file);
    unzCloseCurrentFile(m_file);
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(
        std::fopen(QFile::encodeName(m_fileName).constData(), "rbe"), &std::fclose);
    if (!file || fseeko(file.get(), static_cast<off_t>(start), SEEK_SET) != 0)
        return Status::Damaged;
    Unpacking unpacking(file.get(), entry.packedSize, entry.method == Z_DEFLATED);
    std::vector<char> buffer(ChunkBytes);
    qint64 unpacked = 0;
    uLong crc = crc32(0, nullptr, 0);
    qsizetype read = 0;
    while ((read = unpacking.read(buffer.data(), ChunkBytes)) > 0) {
        unpacked += read;
        if (unpacked > entry.size)
            return Status::Damaged;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()),
                    static_cast<uInt>(read));
        if (!each(QByteArrayView(buffer.data(), read)))
            return Status::Read;
    }
    return read == 0 && unpacked == entry.size && crc == entry.crc ? Status::Read
                                                                    : Status::Damaged;
}

} // namespace excel
