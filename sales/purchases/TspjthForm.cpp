/*
 * Lets the user find one goods by scan or search, shows its values, and sends a chosen quantity of
 * it back to the supplier. Search results land in dmSMS->spADOQuery, which showGoods reads.
 * bsSkinButton2Click reopens that query by the hidden ID before it checks the stock. Saving builds
 * a SupplierReturnRequest and hands it, with DataModule1->adosppljhxx, to RunSupplierReturn; the
 * result decides whether the dialog closes. The free function checks the purchase-and-return right
 * before it opens the form.
 */
#include "sales/purchases/TspjthForm.h"

#include "core/main_window_services.h"
#include "core/rights.h"
#include "core/session.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/goods_choosers.h"
#include "sales/goods_lines.h"
#include "sales/goods_search.h"
#include "sales/purchases/supplier_return.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Anything but digits, a point, a sign and blanks.
bool hasForeignCharacter(const QString &text)
{
    // Example: "12" and "-3.5" pass this test, while "12a" is flagged.
    for (const QChar character : text)
        if (!character.isDigit() && character != u'.' && character != u'-' && character != u' ')
            return true;
    return false;
}

} // namespace

TspjthForm::TspjthForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spjthForm"));
    setWindowTitle(QStringLiteral("商品退货"));
    auto *layout = new QVBoxLayout(this);

    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(new QLabel(QStringLiteral("快速扫描输入商品（F2）："), this));
    bsSkinEdit6 = vcl::named(new QLineEdit(this), "bsSkinEdit6");
    scanRow->addWidget(bsSkinEdit6, 1);
    bsSkinButton1 = vcl::button(QStringLiteral("查询"), "bsSkinButton1", this);
    bsSkinButton1->setAutoDefault(false);
    scanRow->addWidget(bsSkinButton1);
    layout->addLayout(scanRow);

    auto *goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *values = new QFormLayout(goods);
    // Each value is a named label in the goods box, at least 200 pixels wide. The helper returns
    // the label so the form can keep it.
    const auto value = [goods, values](const char *name, const QString &caption) {
        QLabel *label = vcl::named(new QLabel(goods), name);
        label->setMinimumWidth(200);
        values->addRow(caption, label);
        return label;
    };
    txm = value("txm", QStringLiteral("商品条码："));
    spbh = value("spbh", QStringLiteral("商品编号："));
    spmc = value("spmc", QStringLiteral("商品名称："));
    spkc = value("spkc", QStringLiteral("库存数量："));
    spsj = value("spsj", QStringLiteral("预设售价："));
    spjj = value("spjj", QStringLiteral("进货单价："));
    // lid holds the goods ID that saving rereads. It is not added to the form, so it never shows.
    lid = vcl::named(new QLabel(goods), "lid");
    lid->hide();
    layout->addWidget(goods);

    auto *entry = new QFormLayout;
    bsSkinCheckRadioBox1 =
        vcl::named(new QRadioButton(QStringLiteral("商品退货"), this), "bsSkinCheckRadioBox1");
    bsSkinCheckRadioBox1->setChecked(true);
    entry->addRow(bsSkinCheckRadioBox1);
    quantityCaption = new QLabel(QStringLiteral("数量："), this);
    // Starts at 0, so the first scan makes it 1.
    bsSkinEdit10 = vcl::named(new QLineEdit(QStringLiteral("0"), this), "bsSkinEdit10");
    entry->addRow(quantityCaption, bsSkinEdit10);
    // The supplier defaults to a fixed text and the returner to the current operator; both can be
    // edited.
    bsSkinEdit2 = vcl::named(new QLineEdit(QStringLiteral("默认供应商"), this), "bsSkinEdit2");
    entry->addRow(QStringLiteral("供应商："), bsSkinEdit2);
    bsSkinEdit3 = vcl::named(new QLineEdit(Session.CurrentOperator, this), "bsSkinEdit3");
    entry->addRow(QStringLiteral("退货人："), bsSkinEdit3);
    bsSkinEdit1 = vcl::named(new QLineEdit(this), "bsSkinEdit1");
    entry->addRow(QStringLiteral("备注："), bsSkinEdit1);
    layout->addLayout(entry);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bsSkinButton2 = vcl::button(QStringLiteral("保存"), "bsSkinButton2", this);
    bsSkinButton3 = vcl::button(QStringLiteral("取消"), "bsSkinButton3", this);
    for (QPushButton *button : {bsSkinButton2, bsSkinButton3}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Enter in the scan field and the search button take the same path.
    connect(bsSkinEdit6, &QLineEdit::returnPressed, this, &TspjthForm::bsSkinButton1Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TspjthForm::bsSkinButton1Click);
    // Clicking the radio button only renames the quantity caption.
    connect(bsSkinCheckRadioBox1, &QRadioButton::clicked, this,
            [this] { quantityCaption->setText(QStringLiteral("退货数量")); });
    connect(bsSkinButton2, &QPushButton::clicked, this, &TspjthForm::bsSkinButton2Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &QDialog::reject);
}

void TspjthForm::bsSkinButton1Click()
{
    try {
        TDataset &goods = dmSMS->spADOQuery;
        // SearchGoods returns the number of matches. When there is exactly one, showGoods reads it
        // directly from spADOQuery.
        const int found = SearchGoods(goods, bsSkinEdit6->text());
        // No match only clears the scan field.
        if (found == 0) {
            bsSkinEdit6->clear();
            return;
        }
        // Several matches open the chooser. Cancelling, or choosing nothing, clears the scan
        // field; a choice reopens spADOQuery on that goods' ID.
        if (found > 1) {
            const std::unique_ptr<TuFmSPshow> list(new TuFmSPshow(this));
            list->move(pos() + QPoint(50, 126));
            const std::optional<QSqlRecord> chosen =
                vcl::ShowModal(list.get()) == QDialog::Accepted ? list->chosenGoods()
                                                                : std::nullopt;
            if (!chosen) {
                bsSkinEdit6->clear();
                return;
            }
            goods.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"),
                       {chosen->value(QStringLiteral("ID"))});
            if (goods.isEmpty())
                return;
        }
        showGoods();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TspjthForm::showGoods()
{
    TDataset &goods = dmSMS->spADOQuery;
    // When the current record has no name, nothing changes, so the earlier values and the quantity
    // stay.
    if (goods.text(QStringLiteral("spmc")).isEmpty())
        return;
    txm->setText(goods.text(QStringLiteral("txm")));
    spbh->setText(goods.text(QStringLiteral("sbh")));
    spmc->setText(goods.text(QStringLiteral("spmc")));
    const QString stock = goods.text(QStringLiteral("sl"));
    // An empty stock shows as 0.
    spkc->setText(stock.isEmpty() ? QStringLiteral("0") : stock);
    spsj->setText(goods.text(QStringLiteral("dj")));
    spjj->setText(goods.text(QStringLiteral("jhdj")));
    lid->setText(goods.text(QStringLiteral("ID")));
    // Each scan adds one piece to a whole count; anything else starts again from 0.
    bool whole = false;
    const qint64 quantity = bsSkinEdit10->text().trimmed().toLongLong(&whole);
    // Example: "3" becomes "4", while "-2", "1.5" or "abc" become "1".
    bsSkinEdit10->setText(QString::number((whole && quantity >= 0 ? quantity : 0) + 1));
    bsSkinEdit6->clear();
}

void TspjthForm::bsSkinButton2Click()
{
    // Nothing happens until a goods has been shown, because only showGoods sets lid.
    if (lid->text().isEmpty())
        return;
    const QString text = bsSkinEdit10->text();
    // An empty quantity is reset to 0 without a message.
    if (text.isEmpty()) {
        bsSkinEdit10->setText(QStringLiteral("0"));
        return;
    }
    // Letters or other marks are refused, with a reset to 0. Text made only of digits, points,
    // minus signs and blanks goes on to WholeQuantity, and its refusal keeps the text as typed.
    if (hasForeignCharacter(text)) {
        vcl::MessageBox(QStringLiteral("请输入数字。"), vcl::CaptionNotice);
        bsSkinEdit10->setText(QStringLiteral("0"));
        bsSkinEdit10->setFocus();
        return;
    }
    const std::optional<qint64> quantity = WholeQuantity(text);
    if (!quantity) {
        vcl::MessageBox(WholeQuantityRefusal, vcl::CaptionNotice);
        bsSkinEdit10->setFocus();
        return;
    }
    SupplierReturnRequest request;
    try {
        TDataset &goods = dmSMS->spADOQuery;
        // The goods is reread by ID, so the stock check uses current data and not the values on
        // screen.
        goods.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"), {lid->text().toLongLong()});
        // Any row count other than one stops the save with this message.
        if (goods.recordCount() != 1) {
            vcl::MessageBox(QStringLiteral("进货失败，该商品编号重复。"), vcl::CaptionNotice);
            return;
        }
        // Example: stock 2 with quantity 3 stops the return, while stock 3 with quantity 3 goes
        // on.
        if (GoodsStock(goods.record(0)) < *quantity) {
            vcl::MessageBox(QStringLiteral("商品库存不足无法退货。"), vcl::CaptionNotice);
            return;
        }
        request.goodsId = goods.value(0, QStringLiteral("ID")).toLongLong();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    request.goodsName = spmc->text();
    request.quantity = *quantity;
    // The purchase price is parsed from the shown label, and tryParse yields an optional.
    request.purchasePrice = Money::tryParse(spjj->text());
    request.supplier = bsSkinEdit2->text();
    request.returner = bsSkinEdit3->text();
    request.remark = bsSkinEdit1->text();
    request.operatorName = Session.CurrentOperator;
    request.time = vcl::Now();
    // The document number is "THGYS" followed by the current timestamp text.
    request.documentNumber = QStringLiteral("THGYS") + TimestampText();
    switch (RunSupplierReturn(*dmSMS, DataModule1->adosppljhxx, request)) {
    // Success closes the dialog with accept.
    case SupplierReturnResult::Committed:
        vcl::MessageBox(QStringLiteral("退货成功！"), vcl::CaptionNotice);
        accept();
        return;
    // A failed line keeps the dialog open for another try.
    case SupplierReturnResult::LineFailed:
        vcl::MessageBox(QStringLiteral("增加失败，请重试！！"), vcl::CaptionNotice);
        return;
    // A general failure also closes the dialog, after its message.
    case SupplierReturnResult::Failed:
        vcl::MessageBox(
            QStringLiteral("退货失败，请重试！如果问题仍然存在，请重新启动软件！"),
            vcl::CaptionNotice);
        accept();
        return;
    }
}

void bsSkinButton11Click(QWidget *owner)
{
    // Without the right the form never opens; the refusal text is passed to CheckRight.
    if (!Services().CheckRight(Right::PurchaseAndReturn,
                               QStringLiteral("您没有权限操作商品进退货，请联系管理。")))
        return;
    // The form is destroyed when the modal loop returns.
    const std::unique_ptr<TspjthForm> form(new TspjthForm(owner));
    vcl::ShowModal(form.get());
}
