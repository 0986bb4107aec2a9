#pragma once

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <optional>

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

// The entries of the directory of the archive in the file, in their order; nothing when the
// file has no readable directory (no end record, cut short, a record out of place).
std::optional<QList<ZipDirectoryEntry>> ReadZipDirectory(std::FILE *file);

// The local header that starts at `offset` of the file, when it is one and names `name`: the
// offset of its entry's packed bytes.
std::optional<quint64> LocalDataStart(std::FILE *file, quint64 offset, const QByteArray &name,
                                      quint16 method);

} // namespace excel
