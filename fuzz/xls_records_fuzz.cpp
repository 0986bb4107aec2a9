// Our own reading of .xls files: the compound file's workbook stream and its records, on any
// bytes; it may refuse them, never read past them.
#include "platform/excel/xls_records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    if (const std::optional<std::string> stream = excel::xls::WorkbookStream(file))
        excel::xls::ReadWorksheets(*stream);
    // The records alone, as if the stream were the file.
    excel::xls::ReadWorksheets(file);
    return 0;
}
