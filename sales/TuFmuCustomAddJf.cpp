/*
 * Builds the points-adjustment dialog as one form: read-only labels for the member, a date picker,
 * the points edit with its sign hint and a remark edit, then the confirm and cancel buttons.
 * Nothing here reads or checks what is typed. Confirming only accepts the dialog, so the opener
 * reads bsSkinEdit1, bsSkinEdit2 and the date after the dialog returns.
 */
#include "sales/TuFmuCustomAddJf.h"

#include "customers/dialog_buttons.h"
#include "platform/vcl/named_widget.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TuFmuCustomAddJf::TuFmuCustomAddJf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmuCustomAddJf"));
    setWindowTitle(QStringLiteral("直接增加积分"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each member field is an empty named label placed as a form row after its caption. The label
    // is returned so the constructor can keep it in a public field for the opener to fill.
    const auto value = [this, form](const char *name, const QString &caption) {
        auto *label = vcl::named(new QLabel(this), name);
        form->addRow(caption, label);
        return label;
    };
    khmc = value("khmc", QStringLiteral("会员姓名："));
    khmc->setStyleSheet(QStringLiteral("color: red;"));
    labPhone = value("labPhone", QStringLiteral("联系电话："));
    hyjf = value("hyjf", QStringLiteral("会员积分："));
    hyje = value("hyje", QStringLiteral("累计金额："));
    labgsmc = value("labgsmc", QStringLiteral("公司名称："));
    bsSkinDateEdit2 = vcl::named(new QDateEdit(this), "bsSkinDateEdit2");
    bsSkinDateEdit2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    bsSkinDateEdit2->setCalendarPopup(true);
    form->addRow(QStringLiteral("开单时间："), bsSkinDateEdit2);
    // The points edit starts at "0" and has no number filter here, so any text can reach the
    // opener.
    bsSkinEdit1 = vcl::named(new QLineEdit(QStringLiteral("0"), this), "bsSkinEdit1");
    auto *points = new QHBoxLayout;
    points->addWidget(bsSkinEdit1, 1);
    points->addWidget(new QLabel(QStringLiteral("减少积分，请输入负数"), this));
    form->addRow(QStringLiteral("增加积分数："), points);
    bsSkinEdit2 = vcl::named(new QLineEdit(this), "bsSkinEdit2");
    form->addRow(QStringLiteral("备注："), bsSkinEdit2);
    layout->addLayout(form);
    const DialogButtons buttons =
        AddDialogButtons(*this, *layout, QStringLiteral("确认"), QStringLiteral("bsSkinButton1"),
                         QStringLiteral("bsSkinButton2"));
    bsSkinButton1 = buttons.ok;
    bsSkinButton2 = buttons.cancel;
    // Only the confirm button is wired in this constructor, and only to accept; no check of the
    // points text runs before the dialog closes with Accepted.
    connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::accept);
}
