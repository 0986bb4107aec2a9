#include "platform/excel/grid_export.h"

#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

#include <vector>

namespace {

// Shows the hourglass while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

std::vector<int> VisibleColumns(const QTableView *grid)
{
    std::vector<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

bool ExportGrid(QTableView *grid, const QString &title, bool skipFirstColumn)
{
    QAbstractItemModel *model = grid->model();
    while (model && model->canFetchMore(QModelIndex()))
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
        excel::XlsxWorkbook workbook;
        workbook.addWorksheet(title);
        const std::vector<int> columns = VisibleColumns(grid);
        for (std::size_t position = 0; position < columns.size(); ++position) {
            const QString caption =
                model->headerData(columns[position], Qt::Horizontal).toString();
            workbook.writeText(0, static_cast<int>(position), caption, true);
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            for (std::size_t position = 0; position < columns.size(); ++position) {
                if (skipFirstColumn && position == 0)
                    continue;
                const QString text =
                    model->index(row, columns[position]).data(Qt::DisplayRole).toString();
                workbook.writeText(row + 1, static_cast<int>(position), text.trimmed());
            }
        }
        saved = workbook.save(fileName, &error);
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

bool ExportLogGridToExcel(QTableView *grid, const QString &title)
{
    return ExportGrid(grid, title, false);
}

bool ExportGridToExcelSkipFirstColumn(QTableView *grid, const QString &title)
{
    return ExportGrid(grid, title, true);
}
