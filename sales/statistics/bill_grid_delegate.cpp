/*
 * Puts a RecentBillsDelegate on the bill grid and keeps its two column positions right. They start
 * at -1, are looked up by field name when attached, and are looked up again after every model
 * reset, so a reopened query with other columns stays coloured.
 */
#include "sales/statistics/bill_grid_delegate.h"

#include "customers/recent_bills_delegate.h"
#include "data/dataset.h"
#include "sales/statistics/statistics_grids.h"

#include <QSqlRecord>
#include <QTableView>

namespace {

constexpr int RemarkBlanks = 18;

void placeColumns(RecentBillsDelegate *delegate, const TDataset &bills)
{
    const QSqlRecord fields = bills.model()->record();
    // indexOf gives -1 for a field the open query lacks.
    delegate->setColumns(fields.indexOf(BillColumns().at(1).first),
                         fields.indexOf(QStringLiteral("bz")));
}

} // namespace

void AttachBillGridColours(QTableView *grid, TDataset &bills)
{
    auto *delegate = new RecentBillsDelegate(bills, -1, -1, grid, RemarkBlanks);
    placeColumns(delegate, bills);
    QObject::connect(bills.model(), &QAbstractItemModel::modelReset, delegate,
                     [delegate, &bills] { placeColumns(delegate, bills); });
    grid->setItemDelegate(delegate);
}
