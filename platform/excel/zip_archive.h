#pragma once

#include "platform/excel/zip_directory.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

namespace excel {

// A package's zip archive: its entries by name, compared without regard to case as a
// package's part names are, and whether they separate with "/" or with "\" as some Windows
// tools write them; parts are unpacked one at a time when the reading needs them. Sizes are
// taken from the archive's directory before anything is unpacked (from its zip64 fields where
// it gives them there), and an entry never unpacks past the size the directory gives it.
class ZipArchive {
public:
    enum class Status { Read, Missing, TooLarge, Damaged };

    // False when the file is no readable zip archive (cut short, damaged directory).
    bool open(const QString &fileName);

    // The size the directory gives a part; 0 when there is none.
    qint64 size(const QString &name) const;

    // Unpacks the part chunk by chunk into `each`, which returns false when it needs no more;
    // `budget` is what the part may unpack to. Whatever stops `each`, the part unpacks to its
    // end, what follows unkept, so that it is checked whole: Read when its local header names
    // it, and it unpacks to the size and checksum the directory gives it; too large, unread,
    // when the directory gives it more than the budget; else damaged.
    Status stream(const QString &name, qint64 budget,
                  const std::function<bool(QByteArrayView)> &each);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file{nullptr, &std::fclose};
    QHash<QString, ZipDirectoryEntry> m_entries;
};

} // namespace excel
