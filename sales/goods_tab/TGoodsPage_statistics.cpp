// The goods tab's menu "商品统计": the stock view and the two exports of the list.
#include "sales/goods_tab/TGoodsPage.h"

#include "data/TdmSMS.h"
#include "data/numbered_columns_model.h"
#include "platform/excel/grid_export.h"
#include "sales/TFspkccx.h"
#include "sales/goods_tab/goods_stock_text.h"

#include <QTableView>

namespace {

// Grid columns 2 to 8 ("所在分组" to "简码") go to the workbook; 2 to 18 ("所在分组" to
// "商品说明") to the text file.
constexpr int FirstExportedColumn = 1;
constexpr int LastExcelColumn = 7;
constexpr int LastTextColumn = 17;

} // namespace

void TGoodsPage::N70Click()
{
    OpenStockView(m_window);
}

void TGoodsPage::N71Click()
{
    if (!dmSMS || !m_columns)
        return;
    const bool empty = !dmSMS->spADOQuery.active() || dmSMS->spADOQuery.isEmpty();
    // A grid of its own over the same rows: its hidden number column keeps the seven in
    // worksheet columns 2 to 8.
    const auto &all = GoodsGridColumns();
    const std::vector<NumberedColumnsModel::Column> columns(all.begin() + FirstExportedColumn - 1,
                                                            all.begin() + LastExcelColumn);
    QTableView grid;
    NumberedColumnsModel model(dmSMS->spADOQuery.model(), QStringLiteral("序号"), columns);
    grid.setModel(&model);
    grid.setColumnHidden(0, true);
    ExportGridToExcel(&grid, QStringLiteral("商品库存统计"));
    if (!empty)
        writeLog(QStringLiteral("导出商品库存统计"));
}

void TGoodsPage::N72Click()
{
    if (!m_columns)
        return;
    while (m_columns->canFetchMore(QModelIndex()))
        m_columns->fetchMore(QModelIndex());
    SaveGoodsStockText(GoodsStockText(*m_columns, FirstExportedColumn, LastTextColumn));
}
