#include "platform/excel/workbook_reader_parts.h"

#include "platform/excel/number_text.h"
#include "platform/excel/xls_record_parts.h"

#include <algorithm>
#include <optional>

namespace excel {
namespace {

constexpr int RowLimit = 1048576;
constexpr int ColumnLimit = 16384;

} // namespace

SheetCellSink::SheetCellSink(const QList<SheetCells::Shown> &numberStyles,
                             const QStringList &strings, qint64 kept, bool date1904)
    : m_numberStyles(numberStyles), m_strings(strings), m_stringsKept(kept),
      m_date1904(date1904)
{
}

void SheetCellSink::startRow(QByteArrayView number)
{
    const int row = number.isEmpty() ? -1 : RowOf(number);
    m_row = row >= 0 ? row : m_row + 1;
    m_column = -1;
}

void SheetCellSink::startRow(QStringView number)
{
    const int row = number.isEmpty() ? -1 : RowOf(number);
    m_row = row >= 0 ? row : m_row + 1;
    m_column = -1;
}

std::pair<int, int> SheetCellSink::place(QByteArrayView reference)
{
    if (reference.isEmpty())
        return placeAt(std::max(m_row, 0), m_column + 1, false);
    return placeAt(RowOf(reference), ColumnOf(reference), true);
}

std::pair<int, int> SheetCellSink::place(QStringView reference)
{
    if (reference.isEmpty())
        return placeAt(std::max(m_row, 0), m_column + 1, false);
    return placeAt(RowOf(reference), ColumnOf(reference), true);
}

std::pair<int, int> SheetCellSink::placeAt(int row, int column, bool referenced)
{
    if (column >= 0 || !referenced)
        m_column = column;
    if (row < 0 || row >= RowLimit || column < 0 || column >= ColumnLimit)
        return {-1, -1};
    return {row, column};
}

PartReading SheetCellSink::add(std::pair<int, int> place, QStringView type,
                               const QString &value, int style)
{
    const auto [row, column] = place;
    if (row < 0 || column < 0 || value.isEmpty())
        return PartReading::Going;
    // A text's value may be written with escapes; any other is as long as its text.
    const bool escaped =
        IsType(type, QLatin1StringView("str")) || IsType(type, QLatin1StringView("inlineStr"));
    if (value.size() > (escaped ? WrittenTextLimit : CellTextLimit))
        return PartReading::TooLarge;
    const bool shared = IsType(type, QLatin1StringView("s"));
    // A text that points to no shared string (the strings' part lost, or an index past its
    // end) was damaged on its way: the sheet is not read as if whole.
    if (shared) {
        bool number = false;
        const int index = QStringView(value).trimmed().toInt(&number);
        if (!number || index < 0 || index >= m_strings.size())
            return PartReading::Damaged;
    }
    const auto going = [](bool fits) { return fits ? PartReading::Going : PartReading::TooLarge; };
    if (column >= SheetCells::ColumnLimit) {
        // Past the kept columns only whether the cell shows a text counts (one that fits).
        if (shared || value.size() > CellTextLimit) {
            const QString text = CellText(type, value, false, m_strings);
            return going(text.size() <= CellTextLimit && (text.isEmpty() || reach(place)));
        }
        return going(IsType(type, QLatin1StringView("e")) || reach(place));
    }
    // A number is kept as one, its text made when it is asked for.
    const SheetCells::Shown shown = m_numberStyles.value(style);
    const bool dateStyle =
        shown == SheetCells::Shown::DateSerial || shown == SheetCells::Shown::TimeOfDay;
    if (type.isEmpty() || IsType(type, QLatin1StringView("n"))) {
        if (const std::optional<double> number = NumberOf(value)) {
            const auto [held, heldShown] = dateStyle ? dateCell(*number, shown)
                                                     : std::pair(*number, shown);
            m_cells.setNumber(row, column, held, heldShown);
            ++m_placed;
            return going(kept());
        }
    }
    const QString text = CellText(type, value, dateStyle, m_strings, m_date1904);
    if (text.isEmpty())
        return PartReading::Going;
    if (text.size() > CellTextLimit)
        return PartReading::TooLarge;
    // A shared string's text is held once, by the shared strings.
    m_cells.setText(row, column, text, shared);
    ++m_placed;
    return going(kept());
}

std::pair<double, SheetCells::Shown> SheetCellSink::dateCell(double serial,
                                                             SheetCells::Shown shown) const
{
    const std::optional<double> date = xls::parts::Serial1900(
        serial, m_date1904, shown == SheetCells::Shown::DateSerial);
    return date ? std::pair(*date, shown) : std::pair(serial, SheetCells::Shown::Number);
}

bool SheetCellSink::reach(std::pair<int, int> place)
{
    if (place.first < 0 || place.second < 0)
        return true;
    m_cells.setText(place.first, place.second, QString());
    ++m_placed;
    return kept();
}

bool SheetCellSink::kept() const
{
    return m_stringsKept + m_cells.keptBytes() <= KeptLimit;
}

} // namespace excel
