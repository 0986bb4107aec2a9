// The .xls reader program: reads one workbook with our own record reading (Excel 97 and
// later, Excel 5.0 and 95, and the worksheets of Excel 2.x to 4.0), under limits of memory
// and processor time, and writes what it read to standard output (xls_reader_protocol.h). A
// damaged file may crash it or make it run away; the program that started it then only sees a
// failed reading.
#include "platform/excel/address_sanitizer.h"
#include "platform/excel/reader_sandbox.h"
#include "platform/excel/xls_older_records.h"
#include "platform/excel/xls_reader_protocol.h"
#include "platform/excel/xls_records.h"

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

// Leaves at once: no exit handlers, so no leak report of the sanitizer build either (what
// a reading keeps goes with the process).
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

// The bytes of the open file.
std::string ReadFile(std::FILE *file)
{
    std::string bytes;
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

// A file's name without its folder and its last extension.
std::string FileStem(std::string_view fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        fileName = fileName.substr(0, dot);
    return std::string(fileName);
}

// The cells as they are read; a shared text goes out once, before its first cell.
class CellWriter final : public excel::xls::CellVisitor {
public:
    // Shared texts come from the workbook, when it has them.
    explicit CellWriter(const excel::xls::Workbook *workbook)
        : m_workbook(workbook), m_sent(workbook ? workbook->sharedTextCount() : 0, false)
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
        if (!m_workbook || index >= m_sent.size())
            Finish(Damaged);
        if (!m_sent[index]) {
            std::string text;
            const Reading reading = m_workbook->sharedText(index, text);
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
    const excel::xls::Workbook *m_workbook;
    std::vector<bool> m_sent;
};

// Where the cells' shared texts come from: only Excel 97 and later have them.
const excel::xls::Workbook *SharedTexts(const excel::xls::Workbook &workbook)
{
    return &workbook;
}

const excel::xls::Workbook *SharedTexts(const excel::xls::OlderWorkbook &)
{
    return nullptr;
}

#ifdef TELVORO_ADDRESS_SANITIZER
// A memory error made on purpose, once confined, for the test that the sanitizer's report
// gets out of the confined reader. Only the sanitizer build knows the switch.
constexpr char PlantedFault[] = "--planted-memory-error";

[[noreturn]] void MakeMemoryError()
{
    std::vector<char> *bytes = new std::vector<char>(16, 'x');
    volatile char *data = bytes->data();
    const char past = data[bytes->size() + 8];
    Finish(past);
}
#endif

// The names, or the cells of the sheet, of a workbook read by one of our readings. A sheet
// without a name (the one of an Excel 2.x to 4.0 file) is named as its file.
template <typename Book>
[[noreturn]] void ReadOwn(const std::optional<Book> &workbook, const char *fileName,
                          const char *sheet)
{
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
            PutText(name.empty() ? FileStem(fileName) : name);
        }
        PutTag('E');
        Finish(0);
    }
    char *end = nullptr;
    const unsigned long index = std::strtoul(sheet, &end, 10);
    if (*end != '\0' || index >= names.size())
        Finish(Damaged);
    CellWriter writer(SharedTexts(*workbook));
    const Reading reading = workbook->readCells(index, writer);
    if (reading != Reading::Read)
        Finish(reading);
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
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file)
        Finish(Damaged);
    // The converters of the older files' code pages are loaded before the reader is confined:
    // from there on it can open no file, only read its input and write its answer.
    const excel::xls::CodePages codePages;
    if (!excel::xls::ConfineReader(STDOUT_FILENO))
        Finish(Damaged);
#ifdef TELVORO_ADDRESS_SANITIZER
    if (sheet && std::strcmp(sheet, PlantedFault) == 0)
        MakeMemoryError();
#endif
    try {
        std::string stream;
        {
            std::string bytes = ReadFile(file);
            // The worksheet of Excel 2.x to 4.0 is its file; the later ones are compound files.
            if (excel::xls::IsBareRecordStream(bytes)) {
                stream = std::move(bytes);
            } else {
                std::optional<std::string> found = excel::xls::WorkbookStream(bytes);
                if (!found)
                    Finish(Damaged);
                stream = std::move(*found);
            }
        }
        if (excel::xls::IsBiff8(stream))
            ReadOwn(excel::xls::Workbook::Open(stream), argv[1], sheet);
        ReadOwn(excel::xls::OlderWorkbook::Open(stream, codePages), argv[1], sheet);
    } catch (const std::bad_alloc &) {
        // More than the memory a reading may take.
        Finish(excel::xls::ReaderTooLarge);
    }
}
