#include "platform/excel/workbook_reader_parts.h"

#include <algorithm>

namespace excel {
namespace {

constexpr int RowLimit = 1048576;
constexpr int ColumnLimit = 16384;
// What a kept cell holds (as SheetCells keeps it): its place in the row, and a text of its own
// unless it shares a shared string's: a short one in the sheet's pool, a long one as a string.
constexpr qint64 CellBytes = 8;
constexpr qsizetype ShortText = 16;
constexpr qint64 LongTextBytes = 64;
constexpr qint64 RowBytes = 40;

qint64 OwnTextBytes(const QString &text)
{
    return text.size() < ShortText ? 1 + 2 * text.size() : LongTextBytes + 2 * text.size();
}

} // namespace

SheetCellSink::SheetCellSink(const QList<bool> &dateStyles, const QStringList &strings,
                             qint64 kept, bool date1904)
    : m_dateStyles(dateStyles), m_strings(strings), m_kept(kept), m_date1904(date1904)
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

bool SheetCellSink::add(std::pair<int, int> place, QStringView type, const QString &value,
                        int style)
{
    const auto [row, column] = place;
    if (row < 0 || column < 0 || value.isEmpty())
        return true;
    // A text's value may be written with escapes; any other is as long as its text.
    const bool escaped =
        IsType(type, QLatin1StringView("str")) || IsType(type, QLatin1StringView("inlineStr"));
    if (value.size() > (escaped ? WrittenTextLimit : CellTextLimit))
        return false;
    const bool shared = IsType(type, QLatin1StringView("s"));
    if (column >= SheetCells::ColumnLimit) {
        // Past the kept columns only whether the cell shows a text counts (one that fits).
        if (shared || value.size() > CellTextLimit) {
            const QString text = CellText(type, value, false, m_strings);
            return text.size() <= CellTextLimit && (text.isEmpty() || reach(place));
        }
        return IsType(type, QLatin1StringView("e")) || reach(place);
    }
    const QString text =
        CellText(type, value, m_dateStyles.value(style), m_strings, m_date1904);
    if (text.isEmpty())
        return true;
    if (text.size() > CellTextLimit)
        return false;
    // A shared string's text is held once, by the shared strings.
    if (!keep(row, CellBytes + (shared ? 0 : OwnTextBytes(text))))
        return false;
    m_cells.setText(row, column, text);
    ++m_placed;
    return true;
}

bool SheetCellSink::reach(std::pair<int, int> place)
{
    if (place.first < 0 || place.second < 0)
        return true;
    if (!keep(place.first, 0))
        return false;
    m_cells.setText(place.first, place.second, QString());
    ++m_placed;
    return true;
}

bool SheetCellSink::keep(int row, qint64 bytes)
{
    if (row >= m_cells.rowCount())
        m_kept += (row + 1 - m_cells.rowCount()) * RowBytes;
    m_kept += bytes;
    return m_kept <= KeptLimit;
}

} // namespace excel
