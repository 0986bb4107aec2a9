#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <unzip.h>

#include <functional>

namespace excel {

// A package's zip archive: its entries by name, compared without regard to case as a
// package's part names are, and whether they separate with "/" or with "\" as some Windows
// tools write them; parts are unpacked one at a time when the reading needs them. Sizes are
// taken from the archive's directory before anything is unpacked (from its zip64 fields where
// it gives them there), and an entry never unpacks past the size the directory gives it.
class ZipArchive {
public:
    enum class Status { Read, Missing, TooLarge, Damaged };

    ZipArchive() = default;
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;
    ~ZipArchive();

    // False when the file is no readable zip archive (cut short, damaged directory).
    bool open(const QString &fileName);

    // The size the directory gives a part; 0 when there is none.
    qint64 size(const QString &name) const;

    // Unpacks the part chunk by chunk into `each`, which returns false to stop there; `budget`
    // is what the part may unpack to. Read when the part unpacked whole and sound, or `each`
    // stopped it; too large, unread, when the directory gives it more than the budget.
    Status stream(const QString &name, qint64 budget,
                  const std::function<bool(QByteArrayView)> &each);

private:
    struct Entry {
        unz64_file_pos position{};
        qint64 size = 0;
        // Where the directory gives a size in its zip64 field, the entry is unpacked here,
        // since the archive library takes the 32-bit field's 0xFFFFFFFF for the size.
        bool zip64 = false;
        qint64 packedSize = 0;
        quint32 crc = 0;
        int method = 0;
        bool encrypted = false;
    };

    Status unpackZip64(const Entry &entry, const std::function<bool(QByteArrayView)> &each);

    QString m_fileName;
    unzFile m_file = nullptr;
    QHash<QString, Entry> m_entries;
};

} // namespace excel
