#include "platform/excel/grid_export.h"

#include "platform/excel/column_width.h"
#include "platform/excel/number_text.h"
#include "platform/excel/unfetched_rows.h"
#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_value_kind_role.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringView>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Shows the hourglass while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// One grid column as it is written: where, what its values are, and how wide it has grown.
struct ExportedColumn {
    int position = 0;
    int modelColumn = 0;
    GridValueKind kind = GridValueKind::Text;
    excel::ColumnWidth width;
};

// The grid's exported columns, hidden ones left out.
QList<ExportedColumn> exportedColumns(QTableView *grid, int columnCount)
{
    QList<int> columns = GridColumns(grid);
    if (columnCount >= 0)
        columns = columns.mid(0, columnCount);
    QList<ExportedColumn> exported;
    for (int position = 0; position < columns.size(); ++position) {
        if (grid->isColumnHidden(columns[position]))
            continue;
        const QVariant kind =
            grid->model()->headerData(columns[position], Qt::Horizontal, GridValueKindRole);
        exported.append({position, columns[position],
                         kind.isValid() ? static_cast<GridValueKind>(kind.toInt())
                                        : GridValueKind::Text,
                         {}});
    }
    return exported;
}

// The number a text shows; nothing for a text of more digits than a spreadsheet keeps (15),
// which stays whole as a text.
std::optional<double> NumberOf(const QString &text)
{
    constexpr int KeptDigits = 15;
    const auto digits = std::count_if(text.begin(), text.end(),
                                      [](QChar character) { return character.isDigit(); });
    if (digits > KeptDigits)
        return std::nullopt;
    const std::optional<double> value = excel::NumberOf(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Writes a shown text as the value its column holds; a text that is no such value stays a
// text. Makes room in the column for the cell as a spreadsheet shows it.
void WriteValue(excel::XlsxRowWriter &workbook, int row, ExportedColumn &column,
                const QString &text)
{
    using NumberFormat = excel::XlsxRowWriter::NumberFormat;
    const GridValueKind kind = column.kind;
    if (!text.isEmpty() && (kind == GridValueKind::Number || kind == GridValueKind::Amount)) {
        if (const std::optional<double> value = NumberOf(text)) {
            if (kind == GridValueKind::Number) {
                workbook.writeNumber(row, column.position, *value);
                column.width.fit(text);
                return;
            }
            workbook.writeNumber(row, column.position, *value, NumberFormat::Amount);
            // Shown with two decimals at least.
            const qsizetype point = text.indexOf(u'.');
            const auto decimals = static_cast<int>(point < 0 ? 0 : text.size() - point - 1);
            column.width.fit(excel::TextWidth(text)
                             + (point < 0 ? 3 : std::max(0, 2 - decimals)));
            return;
        }
    } else if (kind == GridValueKind::DateTime) {
        if (const auto value = excel::DateTimeOf(text)) {
            workbook.writeDate(row, column.position, value->first, value->second);
            column.width.fit(text);
            return;
        }
    }
    workbook.writeText(row, column.position, text);
    column.width.fit(text);
}

bool ExportGrid(QTableView *grid, const QString &title, bool skipFirstColumn,
                int columnCount = -1)
{
    QAbstractItemModel *model = grid->model();
    // The rest of the grid's rows are fetched while they are written.
    while (model && model->rowCount() == 0 && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    if (!model || model->rowCount() == 0) {
        vcl::MessageBox(QStringLiteral("数据为空不能进行保存"), vcl::CaptionWarning,
                        vcl::Buttons::Ok, vcl::Icon::Warning);
        return false;
    }
    QString fileName =
        vcl::SaveFileName(QString(), title, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (fileName.trimmed().isEmpty())
        return true;
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".xlsx");

    QString error;
    bool saved = false;
    {
        WaitCursor waiting;
        excel::XlsxRowWriter workbook(title);
        QList<ExportedColumn> columns = exportedColumns(grid, columnCount);
        for (ExportedColumn &column : columns) {
            const QString caption =
                model->headerData(column.modelColumn, Qt::Horizontal).toString();
            workbook.writeText(0, column.position, caption, true);
            column.width.fit(caption);
        }
        const auto writeRow = [&](int row, const auto &textAt) {
            for (qsizetype index = 0; index < columns.size(); ++index) {
                ExportedColumn &column = columns[index];
                if (skipFirstColumn && column.position == 0)
                    continue;
                WriteValue(workbook, row + 1, column, textAt(index).trimmed());
            }
        };
        // Writes the rows the grid holds that are not written yet.
        int written = 0;
        const auto writeHeldRows = [&] {
            for (; written < model->rowCount(); ++written)
                writeRow(written, [&](qsizetype index) {
                    return model->index(written, columns[index].modelColumn)
                        .data(Qt::DisplayRole)
                        .toString();
                });
        };
        writeHeldRows();
        // The rest streams to the workbook when the model can read it without keeping it;
        // otherwise the grid fetches it as it is written.
        bool rest = model->canFetchMore(QModelIndex());
        const auto *unfetched = dynamic_cast<const excel::UnfetchedRows *>(model);
        if (rest && unfetched) {
            QList<int> modelColumns;
            for (const ExportedColumn &column : columns)
                modelColumns.append(column.modelColumn);
            int row = written;
            rest = unfetched->readUnfetchedRows(
                       modelColumns,
                       [&](const QStringList &texts) {
                           writeRow(row++, [&](qsizetype index) { return texts[index]; });
                       },
                       &error)
                == excel::UnfetchedRows::Reading::Unavailable;
        }
        while (rest && model->canFetchMore(QModelIndex())) {
            model->fetchMore(QModelIndex());
            writeHeldRows();
        }
        // Each column as wide as its widest text, with a little room to spare.
        for (const ExportedColumn &column : columns)
            workbook.setColumnWidth(column.position, column.width.characters());
        saved = error.isEmpty() && workbook.save(fileName, &error);
    }
    if (!saved) {
        vcl::MessageBox(QStringLiteral("保存失败：") + error, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    vcl::MessageBox(QStringLiteral("保存成功，请手动打开！"), vcl::CaptionNotice);
    return true;
}

} // namespace

bool ExportGridToExcel(QTableView *grid, const QString &title)
{
    return ExportGrid(grid, title, false);
}

bool ExportGridToExcelSkipFirstColumn(QTableView *grid, const QString &title)
{
    return ExportGrid(grid, title, true);
}

bool ExportFirstGridColumnsToExcel(QTableView *grid, const QString &title, int count)
{
    return ExportGrid(grid, title, false, count);
}
