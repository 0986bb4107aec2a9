#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Our own reading of a legacy .xls: the compound file's workbook stream and the records the
// .xls library leaves out (the results stored with formula cells). Plain C++, no Qt: the
// sandboxed reader program uses it. Every length is checked against the bytes it names;
// whatever does not fit gives nothing, never a read past the input.
namespace excel::xls {

// The workbook stream ("Workbook", or "Book" of Excel 95 files) of a compound file; nothing
// when the header, the sector chains, the directory or the stream's size do not hold together.
std::optional<std::string> WorkbookStream(std::string_view file);

// The result a formula cell stores, as the sheet shows it.
struct FormulaValue {
    enum class Kind { Number, Date, Text, Boolean, Empty };
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    Kind kind = Kind::Empty;
    double number = 0; // Number, and Date as a serial of the 1900 date system
    std::string text;  // Text, in UTF-8
    bool boolean = false;
};

struct Worksheet {
    std::string name; // UTF-8
    std::vector<FormulaValue> formulas;
};

// The worksheets of a workbook stream in their order, each with its formula cells' results
// (only for Excel 97 and later files; older ones and encrypted ones list no worksheets).
// Nothing when the records do not hold together: a record longer than the format allows or
// past the stream's end, a sheet that does not start where the workbook says it does.
std::optional<std::vector<Worksheet>> ReadWorksheets(std::string_view stream);

} // namespace excel::xls
