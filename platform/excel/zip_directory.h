#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdio>
#include <optional>
#include <vector>

namespace excel {

// An entry of a zip archive's central directory, with its sizes and the offset of its local
// header taken from its zip64 extra field wherever the 32-bit field says 0xFFFFFFFF.
struct ZipDirectoryEntry {
    // The name as the directory writes it, to be matched byte for byte by the local header.
    QByteArray name;
    // Where the local header is in the file (past any bytes put before the archive).
    quint64 localHeader = 0;
    quint64 size = 0;
    quint64 packedSize = 0;
    quint32 crc = 0;
    quint16 method = 0;
    bool encrypted = false;
    // False when a 32-bit field says 0xFFFFFFFF and no zip64 field gives the size instead.
    bool sizesGiven = true;
};

// The central directory of the archive in a file: where each entry's record is, by a hash of
// its name, and nothing more, so that a directory of many entries costs 16 bytes an entry; an
// entry's record is read again when its part is looked up. Names compare as a package's part
// names do: ASCII letters without regard to case, "\" as "/", every other byte as it is.
class ZipDirectory {
public:
    enum class Reading { Read, TooLarge, Damaged };
    enum class Lookup { Found, Missing, Damaged };

    // Damaged when the file has no readable directory (no end record, cut short, a record out
    // of place, a zip64 end record that says otherwise than the end record, a name with a NUL
    // byte in it); too large when
    // the directory holds more entries than any workbook.
    Reading read(std::FILE *file);

    // The entry of the name; damaged when two entries have it (which one is the part is not
    // for the reading to guess), or when its record no longer reads.
    Lookup find(std::FILE *file, QByteArrayView name, ZipDirectoryEntry *entry) const;

private:
    struct Place {
        size_t hash = 0;
        quint64 record = 0;
    };

    size_t hashOf(QByteArrayView key) const;

    std::vector<Place> m_places;
    // The bytes put before the archive: its offsets count from its start.
    quint64 m_before = 0;
    size_t m_seed = 0;
};

// A part's name as names compare: ASCII letters in lower case, "\" as "/".
QByteArray AsPartName(QByteArrayView name);

// The local header that starts at `offset` of the file, when it is one and names `name`: the
// offset of its entry's packed bytes.
std::optional<quint64> LocalDataStart(std::FILE *file, quint64 offset, const QByteArray &name,
                                      quint16 method);

} // namespace excel
