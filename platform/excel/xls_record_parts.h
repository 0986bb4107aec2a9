#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the readings of the .xls versions share (xls_records.cpp): little-endian values, the
// record at an offset, RK numbers, UTF-8 and the number formats that show dates.
namespace excel::xls {
class CellVisitor;
}

namespace excel::xls::parts {

struct Record {
    std::uint16_t type = 0;
    std::string_view data;
    std::size_t next = 0;
};

// The record at the offset; nothing when its header or its data do not fit in the stream.
std::optional<Record> RecordAt(std::string_view stream, std::size_t at);

bool Fits(std::string_view bytes, std::size_t at, std::size_t count);
// Little-endian values; the caller has checked that they fit.
std::uint16_t U16(std::string_view bytes, std::size_t at);
std::uint32_t U32(std::string_view bytes, std::size_t at);
double F64(std::string_view bytes, std::size_t at);

// The number of an RK value.
double RkNumber(std::uint32_t rk);
void AppendUtf8(std::string &text, char32_t code);
// True when the format shows a date or a time: the code the file gives, or where it gives none
// (an empty code) the built-in meaning of the id; an id below 0 is no built-in one.
bool IsDateFormat(int id, std::string_view code);
// True when a date format shows a time of day alone (hours, minutes, seconds), no day: the
// code, or where it is empty the built-in meaning of the id (as in Chinese).
bool IsTimeOfDayFormat(int id, std::string_view code);
// True when the serial is a date or time of its date system (1900, or 1904 when `from1904`):
// from 0 up to 31 December 9999.
bool IsDateSerial(double serial, bool from1904);
// A date serial of the file's date system as one of the 1900 system; nothing for a number that
// is no date. In the 1904 system a time of day alone stays one, and day 0 is 1 January 1904
// in a format that `showsDays`.
std::optional<double> Serial1900(double serial, bool from1904, bool showsDays);
// The cell of a number in a date format: a date, as Serial1900 has it, or the number it is
// when it is no date.
void PutDate(CellVisitor &visitor, std::uint16_t row, std::uint16_t column, double serial,
             bool from1904, bool showsDays);

// The sheets of a workbook: where each starts in the stream, and its name.
using SheetPlaces = std::vector<std::pair<std::size_t, std::string>>;
std::vector<std::string> SheetNames(const SheetPlaces &sheets);
// True when a beginning of a sheet, as the version writes it, stands where each sheet starts.
bool SheetsStartWhereTheySay(std::string_view stream, const SheetPlaces &sheets,
                             bool (*isBeginOfFile)(std::uint16_t type));

} // namespace excel::xls::parts
