#include "platform/excel/grid_export.h"

#include "platform/excel/unfetched_rows.h"
#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTableView>

namespace {

// Shows the hourglass while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The grid's exported columns: (worksheet column, model column), hidden ones left out.
QList<std::pair<int, int>> exportedColumns(QTableView *grid, int columnCount)
{
    QList<int> columns = GridColumns(grid);
    if (columnCount >= 0)
        columns = columns.mid(0, columnCount);
    QList<std::pair<int, int>> exported;
    for (int position = 0; position < columns.size(); ++position) {
        if (!grid->isColumnHidden(columns[position]))
            exported.append({position, columns[position]});
    }
    return exported;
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
        const QList<std::pair<int, int>> columns = exportedColumns(grid, columnCount);
        for (const auto &[position, column] : columns)
            workbook.writeText(0, position,
                               model->headerData(column, Qt::Horizontal).toString(), true);
        const auto writeRow = [&](int row, const auto &textAt) {
            for (qsizetype index = 0; index < columns.size(); ++index) {
                const int position = columns[index].first;
                if (!(skipFirstColumn && position == 0))
                    workbook.writeText(row + 1, position, textAt(index).trimmed());
            }
        };
        // Writes the rows the grid holds that are not written yet.
        int written = 0;
        const auto writeHeldRows = [&] {
            for (; written < model->rowCount(); ++written)
                writeRow(written, [&](qsizetype index) {
                    return model->index(written, columns[index].second)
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
            for (const auto &[position, column] : columns)
                modelColumns.append(column);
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
