/*
 * Adds a goods line. setGoods stores the goods record and shows its name, type, stock and lowest
 * discount. The price, discount, quantity and amount edits are handed together to
 * SetUpLineValueEdits. Confirming checks them, then passes the stored record and the entry to
 * AddGoodsLine in PurchaseMode on dmSMS. The added goods come from the record kept by setGoods, so
 * setGoods must run before confirming.
 */
#include "sales/TuFmSPxxmodadd.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_lines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TuFmSPxxmodadd::TuFmSPxxmodadd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmSPxxmodadd"));
    setWindowTitle(QStringLiteral("增加商品信息"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Both helpers give each widget the object name passed in.
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto edit = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    spmc = label("spmc");
    splx = label("splx");
    kuc = label("kuc");
    zdzk = label("zdzk");
    sj = label("sj");
    form->addRow(QStringLiteral("商品名称："), spmc);
    form->addRow(QStringLiteral("商品类型："), splx);
    form->addRow(QStringLiteral("库存数量："), kuc);
    form->addRow(QStringLiteral("最低折扣："), zdzk);
    form->addRow(QStringLiteral("默认售价："), sj);
    edtPrice = edit("edtPrice", QString());
    // Discount and quantity start at 1. Price and amount start empty.
    edtDiscount = edit("edtDiscount", QStringLiteral("1"));
    edtQuantity = edit("edtQuantity", QStringLiteral("1"));
    edtAmount = edit("edtAmount", QString());
    form->addRow(QStringLiteral("单价："), edtPrice);
    auto *discountRow = new QHBoxLayout;
    discountRow->addWidget(edtDiscount);
    // 0.8 means 8折 and 1 means no discount.
    discountRow->addWidget(new QLabel(QStringLiteral("折扣率:  0.8=8折    1=无折扣"), this));
    form->addRow(QStringLiteral("商品折扣："), discountRow);
    form->addRow(QStringLiteral("数量："), edtQuantity);
    form->addRow(QStringLiteral("合计金额："), edtAmount);
    memRemark = new QPlainTextEdit(this);
    memRemark->setObjectName(QStringLiteral("memRemark"));
    memRemark->setMaximumHeight(60);
    form->addRow(QStringLiteral("备          注："), memRemark);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    bsSkinButton1 = new QPushButton(QStringLiteral("确认（回车）"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("退出"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons->addStretch(1);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);

    // This runs after all four edits exist, because edits() hands over their pointers.
    SetUpLineValueEdits(this, edits(), true);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TuFmSPxxmodadd::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// The order is fixed: price, discount, quantity, amount.
LineValueEdits TuFmSPxxmodadd::edits() const
{
    return {edtPrice, edtDiscount, edtQuantity, edtAmount};
}

void TuFmSPxxmodadd::setGoods(const QSqlRecord &goods)
{
    // The whole record is kept for AddGoodsLine. Only four of its fields are shown.
    m_goods = goods;
    spmc->setText(goods.value(QStringLiteral("spmc")).toString());
    kuc->setText(goods.value(QStringLiteral("sl")).toString());
    zdzk->setText(goods.value(QStringLiteral("zdzk")).toString());
    splx->setText(goods.value(QStringLiteral("lidtext")).toString());
}

void TuFmSPxxmodadd::bsSkinButton1Click()
{
    // Quantity is checked first and must pass WholeQuantity. Otherwise the refusal is shown with
    // the system caption.
    const std::optional<qint64> quantity = WholeQuantity(edtQuantity->text());
    if (!quantity) {
        vcl::MessageBox(WholeQuantityRefusal, vcl::CaptionSystem);
        return;
    }
    // Checks stop at the first failure, in the order price, amount, discount.
    const std::optional<Money> price = LineNumber(edtPrice, QStringLiteral("单价"));
    if (!price)
        return;
    const std::optional<Money> amount = LineNumber(edtAmount, QStringLiteral("合计金额"));
    if (!amount || !LineNumber(edtDiscount, QStringLiteral("商品折扣")))
        return;
    GoodsLineEntry entry;
    entry.price = *price;
    // The discount is sent as the typed text. Its parsed value is used only as a check.
    entry.discount = edtDiscount->text();
    entry.quantity = *quantity;
    entry.amount = *amount;
    entry.remark = memRemark->toPlainText();
    try {
        // When stock is short, the refusal is shown and the dialog stays open. A database error is
        // shown the same way.
        if (AddGoodsLine(*dmSMS, m_goods, entry, PurchaseMode) == GoodsLineOutcome::OutOfStock) {
            vcl::MessageBox(OutOfStockRefusal, vcl::CaptionSystem);
            return;
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // The dialog closes only after the line was added.
    accept();
}
