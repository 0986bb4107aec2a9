/*
 * Shows the points-goods list from dhsp in a read-only, single-row grid and routes add, modify and
 * delete through the TaddmodSPDH dialog and the points_goods_store functions. Each grid row keeps
 * its dhsp ID and its from-stock flag as item data on the first column, which currentEntryId, the
 * modify dialog and the delete prompt read back. After a write attempt the list is reread from the
 * table by reload. StorePointsGoodsEntry also serves the goods grid's opener, so it reads only the
 * dialog's fields and keeps no list state.
 */
#include "sales/points_goods/Tdhspgl.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/named_widget.h"
#include "sales/points_goods/TaddmodSPDH.h"
#include "sales/points_goods/points_goods_store.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The grid columns follow the SELECT in reload shifted by one, because query column 0 is the ID,
// which is kept as item data and not shown.
enum GridColumn { NumberColumn, NameColumn, QuantityColumn, PointsColumn, ColumnCount };
// Both roles sit on the number column's item: EntryIdRole holds dhsp.ID and FromStockRole holds
// iskc as a bool.
constexpr int EntryIdRole = Qt::UserRole;
constexpr int FromStockRole = Qt::UserRole + 1;

void Tell(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Warning);
}

} // namespace

// Returns false without a message when there is no data module. The numbers are read with
// toLongLong, so text that does not parse becomes 0 here instead of failing.
bool StorePointsGoodsEntry(const TaddmodSPDH &dialog)
{
    if (!dmSMS)
        return false;
    PointsGoodsEntry entry;
    entry.number = dialog.SPID->text();
    entry.name = dialog.spmc->text();
    entry.quantity = dialog.sl->text().trimmed().toLongLong();
    entry.points = dialog.jf->text().trimmed().toLongLong();
    // goodsId stays empty for a hand-made entry, and that is what makes AddPointsGoods skip the
    // stock move.
    if (dialog.fromStock())
        entry.goodsId = dialog.ID->text().toLongLong();
    // Refusals from the store or from the stock change show as warnings, and database failures
    // show as error boxes. Each of them yields false, so the caller does not reload.
    try {
        AddPointsGoods(*dmSMS, entry, Session.LoginOperatorName);
        return true;
    } catch (const PointsGoodsError &error) {
        Tell(error.message());
    } catch (const StockChangeError &error) {
        Tell(error.message());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    return false;
}

Tdhspgl::Tdhspgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dhspgl"));
    setWindowTitle(QStringLiteral("商品兑换管理"));
    auto *layout = new QVBoxLayout(this);
    dhspGrid = vcl::named(new QTableWidget(0, ColumnCount, this), "dhspGrid");
    dhspGrid->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                         QStringLiteral("库存数量"), QStringLiteral("兑换积分")});
    dhspGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dhspGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dhspGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dhspGrid->verticalHeader()->hide();
    FitGridColumns(*dhspGrid);
    layout->addWidget(dhspGrid, 1);

    auto *buttons = new QHBoxLayout;
    btnAdd = vcl::button(QStringLiteral("增加"), "btnAdd", this);
    btnModify = vcl::button(QStringLiteral("修改"), "btnModify", this);
    btnDelete = vcl::button(QStringLiteral("删除"), "btnDelete", this);
    btnExport = vcl::button(QStringLiteral("导出"), "btnExport", this);
    btnExport->setVisible(false);
    btnExport->setEnabled(false);
    buttons->addStretch();
    for (QPushButton *button : {btnAdd, btnModify, btnDelete, btnExport}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(560, 400);

    connect(btnAdd, &QPushButton::clicked, this, &Tdhspgl::btnAddClick);
    connect(btnModify, &QPushButton::clicked, this, &Tdhspgl::btnModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &Tdhspgl::btnDeleteClick);
    reload();
}

void Tdhspgl::reload()
{
    // The row is remembered before the rows are cleared. No current row (-1) counts as row 0.
    const int row = std::max(0, dhspGrid->currentRow());
    dhspGrid->setRowCount(0);
    // With no data module the grid is left empty.
    if (!dmSMS)
        return;
    try {
        QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                       QStringLiteral("SELECT ID, SPID, SPMC, sl, dhjf, iskc "
                                                      "FROM dhsp ORDER BY ID"));
        while (query.next()) {
            const int line = dhspGrid->rowCount();
            dhspGrid->insertRow(line);
            // Query column column+1 fills grid column column, so SPID, SPMC, sl and dhjf land in
            // the four shown columns.
            for (int column = 0; column < ColumnCount; ++column)
                dhspGrid->setItem(line, column,
                                  new QTableWidgetItem(query.value(column + 1).toString()));
            dhspGrid->item(line, 0)->setData(EntryIdRole, query.value(0));
            dhspGrid->item(line, 0)->setData(FromStockRole, query.value(5).toBool());
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // Example: with five rows, row 4 current and one row deleted, min(4, 3) selects the new last
    // row.
    if (dhspGrid->rowCount() > 0)
        dhspGrid->selectRow(std::min(row, dhspGrid->rowCount() - 1));
}

qint64 Tdhspgl::currentEntryId() const
{
    const int row = dhspGrid->currentRow();
    // Callers treat 0 as nothing to act on.
    return row < 0 ? 0 : dhspGrid->item(row, 0)->data(EntryIdRole).toLongLong();
}

QString Tdhspgl::currentText(int column) const
{
    // This is reached only after currentEntryId has found a current row, so the item exists.
    return dhspGrid->item(dhspGrid->currentRow(), column)->text();
}

void Tdhspgl::btnAddClick()
{
    const auto dialog = std::make_unique<TaddmodSPDH>(this);
    // The entry is stored only after OK, and the list is reread only when the store succeeded.
    if (vcl::ShowModal(dialog.get()) == QDialog::Accepted && StorePointsGoodsEntry(*dialog))
        reload();
}

void Tdhspgl::btnModifyClick()
{
    const qint64 entryId = currentEntryId();
    if (entryId == 0 || !dmSMS)
        return;
    const auto dialog = std::make_unique<TaddmodSPDH>(this);
    dialog->ModifyMode = true;
    // The dialog is filled from the grid's texts, not reread from the database.
    dialog->SPID->setText(currentText(NumberColumn));
    dialog->spmc->setText(currentText(NameColumn).trimmed());
    dialog->sl->setText(currentText(QuantityColumn));
    dialog->jf->setText(currentText(PointsColumn));
    dialog->SPID->setEnabled(false);
    // The name can be edited only for a hand-made entry. The number is always locked and the stock
    // picker is hidden, because ModifyPointsGoods leaves the goods link and the stock as they are.
    dialog->spmc->setEnabled(
        !dhspGrid->item(dhspGrid->currentRow(), 0)->data(FromStockRole).toBool());
    dialog->bsSkinSpeedButton1->setVisible(false);
    if (vcl::ShowModal(dialog.get()) != QDialog::Accepted)
        return;
    try {
        // A changed quantity here moves no stock. Only the name, initials, quantity and points are
        // written.
        ModifyPointsGoods(*dmSMS, entryId, dialog->spmc->text(),
                          dialog->sl->text().trimmed().toLongLong(),
                          dialog->jf->text().trimmed().toLongLong());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The list is reread even after a failed write, so the grid shows what is stored.
    reload();
}

void Tdhspgl::btnDeleteClick()
{
    const qint64 entryId = currentEntryId();
    if (entryId == 0 || !dmSMS)
        return;
    const QString name = currentText(NameColumn).trimmed();
    bool returnStock = false;
    // A from-stock entry gets three answers with No as the default: Yes returns its quantity to
    // stock and deletes it, No deletes it only, and Cancel keeps it.
    if (dhspGrid->item(dhspGrid->currentRow(), 0)->data(FromStockRole).toBool()) {
        const vcl::Answer answer = vcl::MessageBox(
            QStringLiteral("确认要将这") + currentText(QuantityColumn) + QStringLiteral("个") + name
                + QStringLiteral("存入商品库存，并删除次商品兑换吗？\n"
                                 "要直接删除，请点击 不；不删除请点取消。"),
            vcl::CaptionSystem, vcl::Buttons::YesNoCancel, vcl::Icon::Question, vcl::Answer::No);
        if (answer == vcl::Answer::Cancel)
            return;
        returnStock = answer == vcl::Answer::Yes;
    } else if (vcl::MessageBox(QStringLiteral("确认要删除兑换商品 ") + name + QStringLiteral(" 吗?"),
                               vcl::CaptionSystem, vcl::Buttons::YesNo, vcl::Icon::Question,
                               vcl::Answer::No)
               != vcl::Answer::Yes) {
        return;
    }
    try {
        DeletePointsGoods(*dmSMS, entryId, returnStock, Session.LoginOperatorName);
    } catch (const PointsGoodsError &error) {
        Tell(error.message());
    } catch (const StockChangeError &error) {
        Tell(error.message());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The list is reread whether the delete succeeded or was refused.
    reload();
}
