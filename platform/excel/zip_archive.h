#pragma once

#include "platform/excel/zip_directory.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

namespace excel {

// A package's zip archive: its entries by name, compared as a package's part names are
// (ASCII letters without regard to case), whether they separate with "/" or with "\" as some
// Windows tools write them; parts are unpacked one at a time when the reading needs them. A
// part that two entries name is damaged. Sizes are taken from the archive's directory before
// anything is unpacked (from its zip64 fields where it gives them there), and an entry never
// unpacks past the size the directory gives it.
class ZipArchive {
public:
    enum class Status { Read, Missing, TooLarge, Damaged };

    // Read, or why the file cannot be: damaged when it is no readable zip archive (cut short,
    // damaged directory), too large when its directory holds more entries than any workbook.
    Status open(const QString &fileName);

    // The size the directory gives a part; 0 when it has none, or more than one entry.
    qint64 size(const QString &name) const;

    // Unpacks the part chunk by chunk into `each`, which returns false when it needs no more;
    // `budget` is what the part may unpack to. Whatever stops `each`, the part unpacks to its
    // end, what follows unkept, so that it is checked whole: Read when its local header names
    // it, and it unpacks to the size and checksum the directory gives it; too large, unread,
    // when the directory gives it more than the budget; else damaged. A part read whole once
    // (another sheet of the same part, or the same sheet again) stops where `each` stops.
    Status stream(const QString &name, qint64 budget,
                  const std::function<bool(QByteArrayView)> &each);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file{nullptr, &std::fclose};
    ZipDirectory m_directory;
    // The local headers of the parts checked whole.
    QSet<quint64> m_checked;
};

} // namespace excel
