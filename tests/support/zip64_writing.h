#pragma once

#include <QByteArray>
#include <QList>

// An entry of a zip archive: its bytes as packed (a raw deflate stream, or the bytes themselves
// when stored), their checksum and the unpacked size the archive gives them.
struct ZipEntry {
    QByteArray name;
    QByteArray packed;
    quint32 crc = 0;
    qint64 size = 0;
    bool stored = false;
    // What a damaged archive says otherwise: another name in the local header; the entry
    // whose local header the directory points to instead of this one's (-1: this one's); the
    // directory's zip64 field with its values cut to this many bytes, 0 leaving it out (-1:
    // whole).
    QByteArray localName{};
    int localHeaderOf = -1;
    qsizetype directoryZip64Bytes = -1;
    // The comment of its directory record, and copies of that record after it (a directory
    // of many entries).
    QByteArray directoryComment{};
    qint64 directoryCopies = 0;
};

ZipEntry DeflatedEntry(const QByteArray &name, const QByteArray &bytes);
ZipEntry StoredEntry(const QByteArray &name, const QByteArray &bytes);

// Where an archive gives its sizes in zip64 extra fields, its 32-bit fields saying 0xFFFFFFFF
// there, as streaming writers do.
enum class Zip64Sizes {
    // Both sizes, in the local headers and the directory alike.
    Both,
    // The directory gives the unpacked size only so; the packed size in its 32-bit field.
    Unpacked,
    // The local headers know no sizes (flag bit 3, zeros in their zip64 fields) and a zip64
    // data descriptor follows the data; the directory gives both.
    AfterTheData,
    // No zip64 field: the sizes in the 32-bit fields, as most writers write them.
    None,
    // The directory gives both sizes in its zip64 field; the local headers in their 32-bit
    // fields, without one.
    DirectoryOnly,
    // The directory gives both sizes in its zip64 field; the local headers know none (flag
    // bit 3, zeros, no zip64 field) and a plain data descriptor follows the data.
    DirectoryOnlyAfterTheData,
};

// The bytes of an archive of the entries; with `zip64End`, a zip64 end of central directory
// record and its locator before the plain end record; with `offsetsInZip64`, the directory's
// offsets of the local headers in its zip64 fields, 0xFFFFFFFF in their 32-bit fields.
QByteArray Zip64Archive(const QList<ZipEntry> &entries, Zip64Sizes sizes, bool zip64End = false,
                        bool offsetsInZip64 = false);

// A zip64 end record's locator, pointing at the record at `recordAt`.
QByteArray Zip64Locator(quint64 recordAt);
