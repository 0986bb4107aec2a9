// Whole .xlsx files: the zip's directory, local headers and unpacking, then every part the
// reading takes, and the first sheets. Whatever the bytes, the reading ends in cells or a
// refusal.
#include "platform/excel/workbook_reader_parts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reading opens the archive by its name: an in-memory file's.
    static const int file = memfd_create("book.xlsx", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, 0) != 0
        || pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(file);
    QString error;
    const std::unique_ptr<excel::WorkbookReader> reader = excel::OpenXlsx(name, &error);
    if (!reader)
        return 0;
    for (int sheet = 0; sheet < std::min<qsizetype>(reader->sheetNames().size(), 4); ++sheet) {
        if (!reader->readSheet(sheet, &error) && error.isEmpty())
            __builtin_trap();
    }
    return 0;
}
