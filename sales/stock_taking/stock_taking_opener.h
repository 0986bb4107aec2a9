#pragma once

class QTableView;
class QTreeWidget;
class QWidget;

// The goods tab's "库存盘点": refused without the operator-administration right; otherwise the
// stock-taking window over a copy of the goods tree, with the tab's goods grid detached from
// the goods dataset meanwhile. The dataset is left closed.
void OpenStockTaking(QWidget &window, const QTreeWidget &goodsTree, QTableView &goodsGrid);
