#include "platform/excel/zip_archive.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace excel {
namespace {

// Parts unpack in chunks of this size and are read as they unpack.
constexpr int ChunkBytes = 64 * 1024;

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

    // `capacity` bytes into `out`, fewer only at the entry's end: how many, 0 past its end, -1
    // when its bytes are damaged or end before their stream does. Whole chunks keep the texts
    // the XML reading gets in few pieces (short ones cost a book at the bound far more memory).
    qsizetype read(char *out, qsizetype capacity)
    {
        if (!m_deflated)
            return readPacked(out, std::min<qint64>(capacity, m_packedLeft));
        if (!m_ready)
            return -1;
        m_stream.next_out = reinterpret_cast<Bytef *>(out);
        m_stream.avail_out = static_cast<uInt>(capacity);
        while (!m_ended && m_stream.avail_out > 0) {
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

} // namespace

ZipArchive::Status ZipArchive::open(const QString &fileName)
{
    // Close-on-exec: a program started meanwhile (the .xls reader) must not inherit it.
    m_file.reset(std::fopen(QFile::encodeName(fileName).constData(), "rbe"));
    if (!m_file)
        return Status::Damaged;
    switch (m_directory.read(m_file.get())) {
    case ZipDirectory::Reading::Read:
        return Status::Read;
    case ZipDirectory::Reading::TooLarge:
        return Status::TooLarge;
    case ZipDirectory::Reading::Damaged:
        break;
    }
    return Status::Damaged;
}

qint64 ZipArchive::size(const QString &name) const
{
    ZipDirectoryEntry entry;
    return m_directory.find(m_file.get(), name.toUtf8(), &entry) == ZipDirectory::Lookup::Found
        ? SizeOf(entry.size)
        : 0;
}

ZipArchive::Status ZipArchive::stream(const QString &name, qint64 budget,
                                      const std::function<bool(QByteArrayView)> &each)
{
    ZipDirectoryEntry entry;
    switch (m_directory.find(m_file.get(), name.toUtf8(), &entry)) {
    case ZipDirectory::Lookup::Found:
        break;
    case ZipDirectory::Lookup::Missing:
        return Status::Missing;
    case ZipDirectory::Lookup::Damaged:
        return Status::Damaged;
    }
    if (!entry.sizesGiven)
        return Status::Damaged;
    const qint64 size = SizeOf(entry.size);
    if (size > budget)
        return Status::TooLarge;
    if (entry.encrypted || (entry.method != 0 && entry.method != Z_DEFLATED))
        return Status::Damaged;
    const std::optional<quint64> start =
        LocalDataStart(m_file.get(), entry.localHeader, entry.name, entry.method);
    if (!start || fseeko(m_file.get(), static_cast<off_t>(*start), SEEK_SET) != 0)
        return Status::Damaged;
    Unpacking unpacking(m_file.get(), SizeOf(entry.packedSize), entry.method == Z_DEFLATED);
    std::vector<char> buffer(ChunkBytes);
    qint64 unpacked = 0;
    uLong crc = crc32(0, nullptr, 0);
    // A part checked whole before unpacks only as far as it is wanted.
    const bool checked = m_checked.contains(entry.localHeader);
    bool wanted = true;
    qsizetype read = 0;
    while ((read = unpacking.read(buffer.data(), ChunkBytes)) > 0) {
        unpacked += read;
        if (unpacked > size)
            return Status::Damaged;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()),
                    static_cast<uInt>(read));
        if (wanted)
            wanted = each(QByteArrayView(buffer.data(), read));
        if (!wanted && checked)
            return Status::Read;
    }
    if (read != 0 || unpacked != size || crc != entry.crc)
        return Status::Damaged;
    m_checked.insert(entry.localHeader);
    return Status::Read;
}

} // namespace excel
