#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace packora {

// The size field of an entry holds 32 bits; a file this long or longer is refused.
constexpr qint64 kLargestEntrySize = 0xFFFFFFFFLL;

// Appends one entry: name bytes, a zero byte, the data length as 32-bit
// little-endian, then the data. No header or trailer surrounds the entries.
void appendKvpEntry(QByteArray& package, const QByteArray& name, const QByteArray& data);

struct KvpBuildResult {
    enum class Status {
        Built,        // package holds every entry (empty for an empty list)
        MissingFile,  // path names no file; nothing after it was looked at
        Refused,      // a file could not be read or is too long; message says why
    };
    Status status = Status::Built;
    QByteArray package;
    QString path;     // the failing path, as converted through the code page
    QString message;  // the text to show the user on failure
};

// Reads the listed files in order and assembles the whole package in memory,
// so that nothing is written unless every file was found and read.
KvpBuildResult buildKvpPackage(const QStringList& paths);

// Replaces the file at path with the package through a temporary file, so a
// failed write leaves any earlier file as it was. Where the folder allows no
// new file, an existing writable file is truncated and written in place.
// Returns an error text, or an empty string on success.
QString writeKvpPackage(const QString& path, const QByteArray& package);

}  // namespace packora
