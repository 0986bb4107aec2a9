/*
 * Opens the stock-taking dialog from the goods tab. It first checks the operator's right, then
 * detaches the tab's goods grid from its model and closes the shared goods dataset. It copies the
 * goods tree into the dialog and shows the dialog modally. Afterwards it reattaches the grid's
 * model and deletes the selection models left over from the swap.
 */
#include "sales/stock_taking/stock_taking_opener.h"

#include "core/main_window_services.h"
#include "core/rights.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/stock_taking/TFsppd.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

void OpenStockTaking(QWidget &window, const QTreeWidget &goodsTree, QTableView &goodsGrid)
{
    if (!Services().CheckRight(Right::OperatorAdministration,
                               QStringLiteral("您没有权限进行商品盘点，请用管理员账号管理。")))
        return;
    if (!dmSMS)
        return;
    // The unique_ptr deletes the dialog after ShowModal returns, which also removes it from the
    // window's children.
    const std::unique_ptr<TFsppd> form(new TFsppd(&window));
    QPointer<QAbstractItemModel> goodsColumns = goodsGrid.model();
    QPointer<QItemSelectionModel> goodsSelection = goodsGrid.selectionModel();
    // The dialog reopens dmSMS->spADOQuery for a single group, so the tab's grid is detached while
    // that happens.
    goodsGrid.setModel(nullptr);
    QPointer<QItemSelectionModel> noSelection = goodsGrid.selectionModel();
    dmSMS->spADOQuery.close();
    for (int index = 0; index < goodsTree.topLevelItemCount(); ++index)
        form->pmspType->addTopLevelItem(goodsTree.topLevelItem(index)->clone());
    form->pmspType->expandAll();
    vcl::ShowModal(form.get());
    // The QPointer is null if the model was destroyed while the dialog was open; the grid then
    // stays without a model.
    if (goodsColumns)
        goodsGrid.setModel(goodsColumns);
    // The view makes a selection model per model and keeps the replaced ones.
    for (QItemSelectionModel *replaced : {goodsSelection.data(), noSelection.data()}) {
        if (replaced && replaced != goodsGrid.selectionModel())
            delete replaced;
    }
}
