// The two readers of a worksheet part side by side, fed in chunks of a size the input's last
// byte picks: whatever the plain reading accepts, the XML reader must read to the same cells.
#include "platform/excel/workbook_reader_parts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The same size and the same texts, compared up to a corner of the sheet so that a far
// reference keeps a run short.
bool SameCells(const excel::SheetCells &first, const excel::SheetCells &second)
{
    const int rows = first.rowCount();
    const int columns = first.columnCount();
    if (rows != second.rowCount() || columns != second.columnCount())
        return false;
    for (int row = 0; row < std::min(rows, 1000); ++row) {
        for (int column = 0; column < std::min(columns, 100); ++column) {
            if (first.text(row, column) != second.text(row, column))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype chunk = data[size - 1] + 1;
    const QByteArrayView xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList strings = {QStringLiteral("甲"), QStringLiteral("a&b")};
    using Shown = excel::SheetCells::Shown;
    const QList<Shown> numberStyles = {Shown::Number, Shown::DateSerial, Shown::ElapsedHours};
    const std::optional<excel::SheetCells> plain =
        excel::ReadSheetPart(*excel::PlainSheetReading(numberStyles, strings, 0, false), xml,
                             chunk);
    if (!plain)
        return 0;
    const std::optional<excel::SheetCells> read =
        excel::ReadSheetPart(*excel::XmlSheetReading(numberStyles, strings, 0, false), xml, chunk);
    if (!read || !SameCells(*plain, *read))
        __builtin_trap();
    return 0;
}
