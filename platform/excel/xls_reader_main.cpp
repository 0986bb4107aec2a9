// The .xls reader program: reads one workbook with our own record reading (Excel 97 and
// later) or with the .xls library (older files), under limits of memory and processor time,
// and writes what it read to standard output (xls_reader_protocol.h). A damaged file may
// crash it or make it run away; the program that started it then only sees a failed reading.
#include "platform/excel/address_sanitizer.h"
#include "platform/excel/reader_sandbox.h"
#include "platform/excel/xls_reader_protocol.h"
#include "platform/excel/xls_records.h"

#include <freexl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using excel::xls::Reading;

constexpr int Damaged = 2;

void Limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

// The processor time grows with the file; past the soft limit the reader ends on SIGXCPU,
// which its parent tells as a time-out.
void ApplyLimits(std::uint64_t fileSize)
{
#ifndef TELVORO_ADDRESS_SANITIZER
    // The address sanitizer reserves terabytes of address space for itself.
    Limit(RLIMIT_AS, rlim_t{1} << 30, rlim_t{1} << 30);
#endif
    const rlim_t seconds = excel::xls::ReaderProcessorSeconds(fileSize);
    Limit(RLIMIT_CPU, seconds, seconds + 1);
    Limit(RLIMIT_CORE, 0, 0);
    Limit(RLIMIT_FSIZE, 0, 0);
}

// What is written goes through a buffer of our own: a cell is a few small values.
char OutputBuffer[1 << 16];
std::size_t OutputUsed = 0;

bool FlushOutput()
{
    std::size_t done = 0;
    while (done < OutputUsed) {
        const ssize_t written = ::write(STDOUT_FILENO, OutputBuffer + done, OutputUsed - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    OutputUsed = 0;
    return true;
}

// Leaves at once: no exit handlers, so no leak report of the sanitizer build either (the
// .xls library keeps what a damaged file made it allocate).
[[noreturn]] void Finish(int status)
{
    if (status == 0 && !FlushOutput())
        status = Damaged;
    _exit(status);
}

[[noreturn]] void Finish(Reading reading)
{
    Finish(reading == Reading::Read       ? 0
           : reading == Reading::TooLarge ? excel::xls::ReaderTooLarge
                                          : Damaged);
}

void Put(const void *bytes, std::size_t size)
{
    const char *from = static_cast<const char *>(bytes);
    while (size > 0) {
        if (OutputUsed == sizeof OutputBuffer && !FlushOutput())
            Finish(Damaged);
        const std::size_t step = std::min(size, sizeof OutputBuffer - OutputUsed);
        std::memcpy(OutputBuffer + OutputUsed, from, step);
        OutputUsed += step;
        from += step;
        size -= step;
    }
}

template <typename Value> void PutValue(Value value) { Put(&value, sizeof value); }

void PutTag(char tag) { Put(&tag, 1); }

void PutText(std::string_view text)
{
    PutValue(static_cast<std::uint32_t>(text.size()));
    Put(text.data(), text.size());
}

void PutCell(char tag, std::uint16_t row, std::uint16_t column)
{
    char head[5] = {tag};
    std::memcpy(head + 1, &row, 2);
    std::memcpy(head + 3, &column, 2);
    Put(head, sizeof head);
}

std::string ReadFile(const char *fileName)
{
    std::string bytes;
    std::FILE *file = std::fopen(fileName, "rb");
    // From here on the reader can only read and write its answer.
    if (!file || !excel::xls::ConfineReader(STDOUT_FILENO))
        Finish(Damaged);
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        Finish(Damaged);
    return bytes;
}

// The cells as they are read; a shared text goes out once, before its first cell.
class CellWriter final : public excel::xls::CellVisitor {
public:
    explicit CellWriter(const excel::xls::Workbook &workbook)
        : m_workbook(workbook), m_sent(workbook.sharedTextCount(), false)
    {
    }

    void number(std::uint16_t row, std::uint16_t column, double value) override
    {
        if (value >= -2147483648.0 && value <= 2147483647.0
            && static_cast<double>(static_cast<std::int32_t>(value)) == value
            && !(value == 0 && std::signbit(value))) {
            PutCell('i', row, column);
            PutValue(static_cast<std::int32_t>(value));
            return;
        }
        PutCell('d', row, column);
        PutValue(value);
    }
    void date(std::uint16_t row, std::uint16_t column, double serial) override
    {
        PutCell('D', row, column);
        PutValue(serial);
    }
    void sharedText(std::uint16_t row, std::uint16_t column, std::uint32_t index) override
    {
        if (!m_sent[index]) {
            std::string text;
            const Reading reading = m_workbook.sharedText(index, text);
            if (reading != Reading::Read)
                Finish(reading);
            m_sent[index] = true;
            PutTag('T');
            PutValue(index);
            PutText(text);
        }
        PutCell('s', row, column);
        PutValue(index);
    }
    void text(std::uint16_t row, std::uint16_t column, std::string_view utf8) override
    {
        PutCell('t', row, column);
        PutText(utf8);
    }
    void boolean(std::uint16_t row, std::uint16_t column, bool value) override
    {
        PutCell('b', row, column);
        PutValue(static_cast<unsigned char>(value ? 1 : 0));
    }

private:
    const excel::xls::Workbook &m_workbook;
    std::vector<bool> m_sent;
};

[[noreturn]] void ReadOwn(std::string_view stream, const char *sheet)
{
    const std::optional<excel::xls::Workbook> workbook = excel::xls::Workbook::Open(stream);
    if (!workbook)
        Finish(Damaged);
    Put(excel::xls::ReaderMagic, excel::xls::ReaderMagicSize);
    if (workbook->encrypted()) {
        PutTag('P');
        PutTag('E');
        Finish(0);
    }
    const std::vector<std::string> names = workbook->sheetNames();
    if (!sheet) {
        if (!workbook->sheetsStartWhereTheySay())
            Finish(Damaged);
        for (const std::string &name : names) {
            PutTag('S');
            PutText(name);
        }
        PutTag('E');
        Finish(0);
    }
    char *end = nullptr;
    const unsigned long index = std::strtoul(sheet, &end, 10);
    if (*end != '\0' || index >= names.size())
        Finish(Damaged);
    CellWriter writer(*workbook);
    const Reading reading = workbook->readCells(index, writer);
    if (reading != Reading::Read)
        Finish(reading);
    PutTag('E');
    Finish(0);
}

// Files older than Excel 97 keep their texts in a code page: the .xls library reads them, into
// a grid as large as the sheet (at most 16,384 rows there).
void PutLibraryCells(const void *handle)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        Finish(Damaged);
    for (unsigned int row = 0; row < rows && row < excel::xls::ReaderRowLimit; ++row) {
        for (unsigned short column = 0; column < columns && column < 256; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                continue;
            const auto cellRow = static_cast<std::uint16_t>(row);
            switch (value.type) {
            case FREEXL_CELL_INT:
                PutCell('i', cellRow, column);
                PutValue(static_cast<std::int32_t>(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                PutCell('d', cellRow, column);
                PutValue(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value && *value.value.text_value) {
                    const std::string_view text(value.value.text_value);
                    if (text.size() > excel::xls::ReaderTextLimit)
                        Finish(excel::xls::ReaderTooLarge);
                    PutCell('t', cellRow, column);
                    PutText(text);
                }
                break;
            default:
                break;
            }
        }
    }
}

[[noreturn]] void ReadWithLibrary(const char *fileName, const char *sheet)
{
    const void *handle = nullptr;
    if (freexl_open(fileName, &handle) != FREEXL_OK)
        Finish(Damaged);
    Put(excel::xls::ReaderMagic, excel::xls::ReaderMagicSize);
    unsigned int protection = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        PutTag('P');
        PutTag('E');
        Finish(0);
    }
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        Finish(Damaged);
    if (!sheet) {
        for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
            const char *name = nullptr;
            freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name);
            PutTag('S');
            PutText(name ? name : "");
        }
        PutTag('E');
        Finish(0);
    }
    char *end = nullptr;
    const unsigned long index = std::strtoul(sheet, &end, 10);
    if (*end != '\0' || index >= count
        || freexl_select_active_worksheet(handle, static_cast<unsigned short>(index))
               != FREEXL_OK)
        Finish(Damaged);
    PutLibraryCells(handle);
    PutTag('E');
    Finish(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        Finish(Damaged);
    struct stat status {};
    ApplyLimits(stat(argv[1], &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0);
    const char *sheet = argc == 3 ? argv[2] : nullptr;
    try {
        std::string stream;
        {
            const std::string file = ReadFile(argv[1]);
            // Our own reading of the compound file first: it refuses the damaged structures
            // the library reads as empty sheets.
            std::optional<std::string> found = excel::xls::WorkbookStream(file);
            if (!found)
                Finish(Damaged);
            stream = std::move(*found);
        }
        if (excel::xls::IsBiff8(stream))
            ReadOwn(stream, sheet);
        const std::optional<std::vector<excel::xls::Worksheet>> worksheets =
            excel::xls::ReadWorksheets(stream);
        if (!worksheets)
            Finish(Damaged);
        stream = std::string();
        ReadWithLibrary(argv[1], sheet);
    } catch (const std::bad_alloc &) {
        // More than the memory a reading may take.
        Finish(excel::xls::ReaderTooLarge);
    }
}
