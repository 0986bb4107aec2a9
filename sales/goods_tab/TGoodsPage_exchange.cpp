/*
 * Opens the stock-taking, import and points-goods windows from the goods tab, handing them the
 * tree, the grid or the current group node. After a successful import, or after an add to the
 * points goods, it lists the current group again through pmspTypeClick.
 */
#include "sales/goods_tab/TGoodsPage.h"

#include "data/TdmSMS.h"
#include "sales/goods_import/goods_import_openers.h"
#include "sales/points_goods/points_goods_openers.h"
#include "sales/stock_taking/stock_taking_opener.h"

#include <QTableView>
#include <QTreeWidget>

// The goods imports, the points-goods list and the stock-taking of the goods tab.

void TGoodsPage::bsSkinButton55Click()
{
    OpenStockTaking(m_window, *pmspType, *bsSkinDBGrid3);
}

void TGoodsPage::bsSkinButton56Click()
{
    if (ImportGoodsFromText(m_window, pmspType->currentItem()))
        pmspTypeClick();
}

void TGoodsPage::bsSkinButton57Click()
{
    if (ImportGoodsFromExcel(m_window, pmspType->currentItem()))
        pmspTypeClick();
}

void TGoodsPage::bsSkinButton59Click()
{
    OpenPointsGoodsList(m_window);
}

void TGoodsPage::N67Click()
{
    if (!dmSMS)
        return;
    const int row = bsSkinDBGrid3->currentIndex().row();
    // The current row's record is passed only when the row lies inside the dataset; no current
    // cell (row -1) or an out-of-range index passes nothing.
    AddGoodsToPointsGoods(m_window, row >= 0 && row < dmSMS->spADOQuery.recordCount()
                                        ? std::optional<QSqlRecord>(dmSMS->spADOQuery.record(row))
                                        : std::nullopt);
    pmspTypeClick();
}
