#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Our own reading of a legacy .xls: the compound file's workbook stream and the records of an
// Excel 97 or later workbook (xls_older_records.h reads the older ones). Plain C++, no Qt: the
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

// True when the stream is an Excel 97 or later workbook (BIFF8), the one read by Workbook.
bool IsBiff8(std::string_view stream);

enum class Reading { Read, Damaged, TooLarge };

// What a sheet's reading finds, cell by cell in the order of the file. Rows and columns
// count from 0; columns past the last one of the format (IV) are left out.
class CellVisitor {
public:
    virtual ~CellVisitor() = default;
    virtual void number(std::uint16_t row, std::uint16_t column, double value) = 0;
    // A serial of the 1900 date system.
    virtual void date(std::uint16_t row, std::uint16_t column, double serial) = 0;
    // The shared text at the index of the workbook's table (Workbook::sharedText).
    virtual void sharedText(std::uint16_t row, std::uint16_t column, std::uint32_t index) = 0;
    virtual void text(std::uint16_t row, std::uint16_t column, std::string_view utf8) = 0;
    // A Boolean, a constant's or a formula's result.
    virtual void boolean(std::uint16_t row, std::uint16_t column, bool value) = 0;
};

// An Excel 97 or later workbook read by our own record reading, in one pass over a sheet's
// records; empty cells cost nothing. The stream must outlive it.
class Workbook {
public:
    // Nothing when the workbook's global records do not hold together.
    static std::optional<Workbook> Open(std::string_view stream);

    bool encrypted() const { return m_encrypted; }
    // The worksheets' names (UTF-8) in their order.
    std::vector<std::string> sheetNames() const;
    // False when a sheet does not start where the workbook says (its records are checked when
    // it is read).
    bool sheetsStartWhereTheySay() const;
    Reading readCells(std::size_t sheet, CellVisitor &visitor) const;
    std::size_t sharedTextCount() const { return m_sharedStarts.size(); }
    // The shared text at the index in UTF-8, whole: a text holds up to 65,535 characters (its
    // count has 16 bits).
    Reading sharedText(std::uint32_t index, std::string &text) const;

private:
    Workbook() = default;

    std::string_view m_stream;
    bool m_encrypted = false;
    bool m_from1904 = false;
    std::vector<char> m_dateStyles;
    std::vector<char> m_elapsedStyles;
    std::vector<std::pair<std::size_t, std::string>> m_sheets; // offset, name
    // The shared-string table's record data, where each part starts in their sequence, and
    // where each text starts in it.
    std::vector<std::string_view> m_sharedParts;
    std::vector<std::size_t> m_partStarts;
    std::vector<std::uint32_t> m_sharedStarts;
};

} // namespace excel::xls
