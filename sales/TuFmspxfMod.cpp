/*
 * Edits the price, discount, quantity and amount of one line of the sale or purchase list.
 * ChangeGoodsLine fills the dialog from a list row and shows it modally. When the dialog is
 * accepted, it writes the four values back to tempxf or temppljh by the row's ID and reopens the
 * list. The dialog's confirm requires a whole quantity and numbers in the other boxes. In a sale
 * it also reads the goods' stock from spxx by GoodsId before accepting.
 */
#include "sales/TuFmspxfMod.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_lines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TuFmspxfMod::TuFmspxfMod(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmspxfMod"));
    setWindowTitle(QStringLiteral("修改单价"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    spmc = new QLabel(this);
    spmc->setObjectName(QStringLiteral("spmc"));
    form->addRow(QStringLiteral("商品名称："), spmc);
    const auto edit = [this, form](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    dj = edit("dj", QStringLiteral("单价："));
    zk = edit("zk", QStringLiteral("商品折扣："));
    sl = edit("sl", QStringLiteral("数量："));
    hj = edit("hj", QStringLiteral("合计金额："));
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    bsSkinButton1 = new QPushButton(QStringLiteral("确认"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    // Default button, so Enter in any box confirms.
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("退出"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons->addStretch(1);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);

    SetUpLineValueEdits(this, {dj, zk, sl, hj}, false);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TuFmspxfMod::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TuFmspxfMod::bsSkinButton1Click()
{
    const std::optional<qint64> quantity = WholeQuantity(sl->text());
    if (!quantity) {
        vcl::MessageBox(WholeQuantityRefusal, vcl::CaptionSystem);
        return;
    }
    // The checks stop at the first box LineNumber rejects, in the order price, discount, amount.
    if (!LineNumber(dj, QStringLiteral("单价")) || !LineNumber(zk, QStringLiteral("商品折扣"))
        || !LineNumber(hj, QStringLiteral("合计金额")))
        return;
    // A purchase adds stock, so no stock check is made.
    if (PurchaseMode) {
        accept();
        return;
    }
    // Stock stays 0 when the goods row is not found, so missing goods count as out of stock.
    qint64 stock = 0;
    try {
        dmSMS->spADOQuery.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"), {GoodsId});
        if (!dmSMS->spADOQuery.isEmpty())
            stock = GoodsStock(dmSMS->spADOQuery.record(0));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // There are two refusals: no stock at all, and stock below the quantity. Stock 0 gets the
    // first message; stock 3 with quantity 5 gets the second.
    if (stock < 1) {
        vcl::MessageBox(QStringLiteral("商品库存不足，请先进货！"), vcl::CaptionSystem);
        return;
    }
    if (stock < *quantity) {
        vcl::MessageBox(OutOfStockRefusal, vcl::CaptionSystem);
        return;
    }
    accept();
}

void ChangeGoodsLine(QWidget *parent, TDataset &list, int row, bool purchaseMode)
{
    // Rows outside the list and rows with an empty spmc do nothing.
    if (row < 0 || row >= list.recordCount() || list.text(row, QStringLiteral("spmc")).isEmpty())
        return;
    // The unique_ptr deletes the dialog on every return path.
    const std::unique_ptr<TuFmspxfMod> changer(new TuFmspxfMod(parent));
    changer->PurchaseMode = purchaseMode;
    changer->GoodsId = list.value(row, QStringLiteral("spid")).toString();
    changer->spmc->setText(list.text(row, QStringLiteral("spmc")));
    changer->sl->setText(list.text(row, QStringLiteral("sl")));
    // The discount box is filled from dzl and written back to dzl as the typed text; the other
    // three are parsed as money.
    changer->zk->setText(list.text(row, QStringLiteral("dzl")));
    changer->dj->setText(list.text(row, QStringLiteral("dj")));
    changer->hj->setText(list.text(row, QStringLiteral("hjje")));
    if (vcl::ShowModal(changer.get()) != QDialog::Accepted)
        return;
    const QString table = purchaseMode ? QStringLiteral("temppljh") : QStringLiteral("tempxf");
    try {
        // The row is found by its ID. The list is reopened only after a successful update, so a
        // database error leaves the grid showing the old values.
        UpdateRow(dmSMS->connClient.database(), table,
                  list.value(row, QStringLiteral("ID")).toLongLong(),
                  {{QStringLiteral("sl"), MoneyValue(Money::parse(changer->sl->text()))},
                   {QStringLiteral("dzl"), changer->zk->text()},
                   {QStringLiteral("dj"), MoneyValue(Money::parse(changer->dj->text()))},
                   {QStringLiteral("hjje"), MoneyValue(Money::parse(changer->hj->text()))}});
        list.open();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}
