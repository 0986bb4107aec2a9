/*
 * Adds the bill-list popup menu's commands to the bills page and connects them, along with two
 * buttons, to their handlers. When the data module exists, it also hooks row colouring of the
 * bills grid to the bills dataset.
 */
#include "sales/statistics/bills_page.h"

#include "data/TdmSMS.h"
#include "platform/vcl/named_widget.h"
#include "sales/statistics/bill_grid_delegate.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using vcl::named;

void TBillsPage::attachConsumptionCommands()
{
    N112 = named(bsSkinPopupMenu10->addAction(QStringLiteral("导出当前单据")), "N112");
    N113 = named(bsSkinPopupMenu10->addAction(QStringLiteral("按照消费金额统计排序")), "N113");
    // N113 carries a tick that N113Click reads to choose the ordering.
    N113->setCheckable(true);
    bsSkinPopupMenu10->addSeparator();
    N116 = named(bsSkinPopupMenu10->addAction(QStringLiteral("查看优惠过的单据")), "N116");
    N119 = named(bsSkinPopupMenu10->addAction(QStringLiteral("查看折扣过的商品")), "N119");

    // The tick flips in N113Click, not by Qt's toggle, so that the order reads it first.
    connect(N113, &QAction::triggered, this, [this] {
        N113->setChecked(!N113->isChecked());
        N113Click();
    });
    connect(N119, &QAction::triggered, this, &TBillsPage::N119Click);
    connect(bsSkinButton16, &QPushButton::clicked, this, &TBillsPage::bsSkinButton16Click);
    connect(bsSkinButton162, &QPushButton::clicked, this, &TBillsPage::bsSkinButton162Click);
    // Row colouring reads the bills dataset, so it is skipped without the data module.
    if (dmSMS)
        AttachBillGridColours(bsSkinDBGrid6, dmSMS->spxfshowADOQuery);
}
