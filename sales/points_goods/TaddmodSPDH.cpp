/*
 * A dialog that adds a points-exchange goods entry, either picked from stock or typed by hand. The
 * constructor builds the form and wires the buttons. Choosing from stock fills the number, the
 * name and the hidden ID and locks the first two, and fromStock reads that lock. btnSaveClick
 * checks stock and points through PointsGoodsNumbersError. Outside ModifyMode it also needs a
 * number and a name and refuses a number already taken, before accepting.
 */
#include "sales/points_goods/TaddmodSPDH.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/goods_choosers.h"
#include "sales/points_goods/points_goods_store.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

TaddmodSPDH::TaddmodSPDH(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("addmodSPDH"));
    setWindowTitle(QStringLiteral("增加商品兑换"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    SPID = vcl::named(new QLineEdit(this), "SPID");
    bsSkinSpeedButton1 = vcl::named(new QToolButton(this), "bsSkinSpeedButton1");
    bsSkinSpeedButton1->setText(QStringLiteral("从库存选择"));
    bsSkinSpeedButton1->setToolTip(QStringLiteral("从库存中选择商品"));
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(SPID, 1);
    numberRow->addWidget(bsSkinSpeedButton1);
    form->addRow(QStringLiteral("商品编号"), numberRow);
    spmc = vcl::named(new QLineEdit(this), "spmc");
    form->addRow(QStringLiteral("商品名称"), spmc);
    // Stock, points and the hidden ID start at "0".
    sl = vcl::named(new QLineEdit(QStringLiteral("0"), this), "sl");
    form->addRow(QStringLiteral("库存数量"), sl);
    jf = vcl::named(new QLineEdit(QStringLiteral("0"), this), "jf");
    form->addRow(QStringLiteral("兑换积分"), jf);
    // ID holds the chosen stock goods' ID and stays "0" for an entry typed by hand.
    ID = vcl::named(new QLineEdit(QStringLiteral("0"), this), "ID");
    ID->setVisible(false);
    ID->setEnabled(false);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    btnHelp = vcl::button(QStringLiteral("帮助"), "btnHelp", this);
    btnSave = vcl::button(QStringLiteral("保存"), "btnSave", this);
    btnCancel = vcl::button(QStringLiteral("取消"), "btnCancel", this);
    // Enter saves; Help and Cancel are not auto-default, so Enter does not fire them when they
    // have focus.
    btnSave->setDefault(true);
    btnHelp->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(bsSkinSpeedButton1, &QToolButton::clicked, this, &TaddmodSPDH::bsSkinSpeedButton1Click);
    connect(btnHelp, &QPushButton::clicked, this, &TaddmodSPDH::btnHelpClick);
    connect(btnSave, &QPushButton::clicked, this, &TaddmodSPDH::btnSaveClick);
    // Cancel rejects at once, with no checks.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TaddmodSPDH::takeGoods(const QString &number, const QString &name, const QString &goodsId)
{
    SPID->setText(number);
    spmc->setText(name);
    ID->setText(goodsId);
    // The disabled SPID marks the entry as from stock; nothing here enables it again.
    SPID->setEnabled(false);
    spmc->setEnabled(false);
}

bool TaddmodSPDH::fromStock() const
{
    return !SPID->isEnabled();
}

void TaddmodSPDH::bsSkinSpeedButton1Click()
{
    // The chooser is deleted on every return path.
    const auto chooser = std::make_unique<TFormspxxxs>(this);
    if (vcl::ShowModal(chooser.get()) != QDialog::Accepted)
        return;
    // An accepted chooser with no goods chosen changes nothing.
    if (const std::optional<QSqlRecord> goods = chooser->chosenGoods())
        takeGoods(goods->value(QStringLiteral("sbh")).toString(),
                  goods->value(QStringLiteral("spmc")).toString(),
                  goods->value(QStringLiteral("ID")).toString());
}

void TaddmodSPDH::btnHelpClick()
{
    vcl::MessageBox(QStringLiteral("两种方式：\n"
                                   "1.从库存调拨商品,商品名称、编号不能修改、库存和商品库关联\n"
                                   " 2.直接手动增加兑换商品，自定义商品和库存"));
}

void TaddmodSPDH::btnSaveClick()
{
    // The numbers are checked first, in both modes.
    if (const std::optional<QString> error = PointsGoodsNumbersError(sl->text(), jf->text())) {
        vcl::MessageBox(*error);
        return;
    }
    // In ModifyMode the number and name checks and the duplicate check are skipped.
    if (!ModifyMode) {
        if (SPID->text().trimmed().isEmpty() || spmc->text().trimmed().isEmpty()) {
            vcl::MessageBox(QStringLiteral("商品编号和商品名称不能为空！"));
            return;
        }
        try {
            // Without dmSMS the duplicate check is skipped; a database failure is shown and the
            // dialog stays open.
            if (dmSMS && PointsGoodsNumberTaken(*dmSMS, SPID->text())) {
                vcl::MessageBox(QStringLiteral("商品编号重复！"));
                return;
            }
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
            return;
        }
    }
    // Only accept() runs here; this dialog writes nothing itself, and the caller reads its fields.
    accept();
}
