// The .xls reader program: reads one workbook with the .xls library and our own record
// reading, under limits of memory and processor time, and writes what it read to standard
// output (xls_reader_protocol.h). A damaged file may crash it or make it run away; the
// program that started it then only sees a failed reading.
#include "platform/excel/reader_sandbox.h"
#include "platform/excel/xls_reader_protocol.h"
#include "platform/excel/xls_records.h"

#include <freexl.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define TELVORO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELVORO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using excel::xls::FormulaValue;

constexpr int Damaged = 2;

void Limit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

void ApplyLimits()
{
#ifndef TELVORO_ADDRESS_SANITIZER
    // The address sanitizer reserves terabytes of address space for itself.
    Limit(RLIMIT_AS, rlim_t{1} << 30);
#endif
    Limit(RLIMIT_CPU, 5);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_FSIZE, 0);
}

// Leaves at once: no exit handlers, so no leak report of the sanitizer build either (the
// .xls library keeps what a damaged file made it allocate).
[[noreturn]] void Finish(int status)
{
    if (status == 0 && std::fflush(stdout) != 0)
        status = Damaged;
    _exit(status);
}

void Put(const void *bytes, std::size_t size)
{
    if (std::fwrite(bytes, 1, size, stdout) != size)
        Finish(Damaged);
}

template <typename Value> void PutValue(Value value) { Put(&value, sizeof value); }

void PutTag(char tag) { Put(&tag, 1); }

void PutText(const std::string &text)
{
    PutValue(static_cast<std::uint32_t>(text.size()));
    Put(text.data(), text.size());
}

void PutCell(char tag, std::uint32_t row, std::uint32_t column)
{
    PutTag(tag);
    PutValue(row);
    PutValue(column);
}

std::string ReadFile(const char *fileName)
{
    std::string bytes;
    std::FILE *file = std::fopen(fileName, "rb");
    // From here on the reader can only read and write its answer.
    if (!file || !excel::xls::ConfineReader(STDOUT_FILENO))
        Finish(Damaged);
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        Finish(Damaged);
    return bytes;
}

void PutFormula(const FormulaValue &value)
{
    switch (value.kind) {
    case FormulaValue::Kind::Number:
        PutCell('d', value.row, value.column);
        PutValue(value.number);
        break;
    case FormulaValue::Kind::Date:
        PutCell('D', value.row, value.column);
        PutValue(value.number);
        break;
    case FormulaValue::Kind::Text:
        if (!value.text.empty()) {
            PutCell('t', value.row, value.column);
            PutText(value.text);
        }
        break;
    case FormulaValue::Kind::Boolean:
        PutCell('b', value.row, value.column);
        PutValue(static_cast<unsigned char>(value.boolean ? 1 : 0));
        break;
    case FormulaValue::Kind::Empty:
        break;
    }
}

// The cells of a worksheet: the library's, except where our own reading found a formula.
void PutCells(const void *handle, const std::vector<FormulaValue> &formulas)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, const FormulaValue *> byCell;
    for (const FormulaValue &value : formulas)
        byCell[{value.row, value.column}] = &value;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        Finish(Damaged);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            if (byCell.count({row, column}))
                continue;
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                PutCell('i', row, column);
                PutValue(static_cast<std::int32_t>(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                PutCell('d', row, column);
                PutValue(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value && *value.value.text_value) {
                    PutCell('t', row, column);
                    PutText(value.value.text_value);
                }
                break;
            default:
                break;
            }
        }
    }
    for (const auto &[cell, value] : byCell)
        PutFormula(*value);
}

} // namespace

int main(int argc, char **argv)
{
    ApplyLimits();
    if (argc != 2 && argc != 3)
        Finish(Damaged);
    const std::string file = ReadFile(argv[1]);
    // Our own reading first: it refuses the damaged structures the library reads as empty
    // sheets, and gives the formula results the library leaves out.
    const std::optional<std::string> stream = excel::xls::WorkbookStream(file);
    if (!stream)
        Finish(Damaged);
    const std::optional<std::vector<excel::xls::Worksheet>> worksheets =
        excel::xls::ReadWorksheets(*stream);
    if (!worksheets)
        Finish(Damaged);

    const void *handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK)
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
    if (argc == 2) {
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
    const unsigned long index = std::strtoul(argv[2], &end, 10);
    const char *name = nullptr;
    if (*end != '\0' || index >= count
        || freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name)
               != FREEXL_OK)
        Finish(Damaged);
    static const std::vector<FormulaValue> none;
    const std::vector<FormulaValue> *formulas = &none;
    for (const excel::xls::Worksheet &sheet : *worksheets)
        if (name && sheet.name == name)
            formulas = &sheet.formulas;
    PutCells(handle, *formulas);
    PutTag('E');
    Finish(0);
}
