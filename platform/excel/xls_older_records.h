#pragma once

#include "platform/excel/xls_records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Our own reading of the .xls files older than Excel 97: Excel 5.0 and 95 workbooks (a
// compound file's "Book" stream) and the worksheets of Excel 2.x to 4.0 (a bare record stream).
// Their texts are bytes in the file's code page, or in an Excel 5.0 or 95 file that names none,
// in the character set of their fonts. Plain C++, no Qt, as xls_records.h.
namespace excel::xls {

// The converters from the code pages a workbook may name to UTF-8, all opened when it is made:
// the confined reader can open no file, so none is loaded later.
class CodePages {
public:
    CodePages();
    ~CodePages();
    CodePages(const CodePages &) = delete;
    CodePages &operator=(const CodePages &) = delete;

    // The bytes in UTF-8: a missing code page (0) or one without a converter is Windows-1252,
    // as Excel reads it; a byte that means nothing there becomes U+FFFD.
    std::string utf8(std::uint16_t codePage, std::string_view bytes) const;

private:
    void *converterOf(std::uint16_t codePage) const;

    std::map<std::uint16_t, void *> m_converters;
};

// The format codes of elapsed time ("[h]:mm:ss", "[mm]:ss"): the unit of the bracketed part,
// 'h', 'm' or 's'; 0 for any other code.
char ElapsedUnit(std::string_view code);
// What a number of the format shows: 0 a number, 'd' a date, 't' a time of day alone, or an
// elapsed time's unit. The code the file gives decides; where it gives none (an empty code)
// the id's built-in meaning, and ids below 0 are no built-in ones (Excel 2.x to 4.0 number
// their formats by their order).
char NumberFormatKind(int id, std::string_view code);
// Days as an elapsed time in the unit: 1.0 is "24:00:00" in hours, "1440:00" in minutes;
// empty for what is no time (not finite, or past a billion days).
std::string ElapsedText(double days, char unit);
// The cell of an elapsed time as its text; what is no time goes as the number it is.
void PutElapsed(CellVisitor &visitor, std::uint16_t row, std::uint16_t column, double days,
                char unit);

// True when the file is a bare record stream of Excel 2.x to 4.0.
bool IsBareRecordStream(std::string_view file);

// A workbook stream of Excel 5.0 or 95, or a bare record stream of Excel 2.x to 4.0 (one
// worksheet without a name), read in one pass over a sheet's records. The stream and the code
// pages must outlive it.
class OlderWorkbook {
public:
    // Nothing when it is neither, or its global records do not hold together.
    static std::optional<OlderWorkbook> Open(std::string_view stream, const CodePages &codePages);

    bool encrypted() const { return m_encrypted; }
    // The worksheets' names (UTF-8) in their order.
    std::vector<std::string> sheetNames() const;
    bool sheetsStartWhereTheySay() const;
    Reading readCells(std::size_t sheet, CellVisitor &visitor) const;

private:
    OlderWorkbook() = default;
    void putNumber(CellVisitor &visitor, std::uint16_t row, std::uint16_t column, char kind,
                   double value) const;
    std::string text(std::string_view bytes, std::uint16_t codePage) const;
    // The code page of a text in the style (an XF's position).
    std::uint16_t codePageOf(std::size_t style) const;

    std::string_view m_stream;
    const CodePages *m_codePages = nullptr;
    int m_version = 0; // 2, 3, 4 or 5
    // The workbook's code page: its CODEPAGE record's, or without one its default font's.
    std::uint16_t m_codePage = 0;
    // Without a CODEPAGE record, the code page of each XF's font, by XF position.
    std::vector<std::uint16_t> m_styleCodePages;
    bool m_encrypted = false;
    bool m_from1904 = false;
    // What a number shows, by XF record position (Excel 2.x: by format position): 0 a
    // number, 'd' a date, 't' a time of day alone, or the unit of an elapsed time.
    std::vector<char> m_styleKinds;
    std::vector<std::pair<std::size_t, std::string>> m_sheets; // offset, name
};

} // namespace excel::xls
