/*
 * Implements the online top-up dialog. The card number and card password go to
 * WsReqObject->ChargeAccount, and a nonzero code becomes a refusal text. On success the main
 * account's balance is read again and shown in the success message.
 */
#include "messaging/account/TFmCharge.h"

#include "messaging/TWsReqObject.h"
#include "messaging/account/account_messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

TFmCharge::TFmCharge(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmCharge"));
    setWindowTitle(QStringLiteral("在线充值"));
    setMinimumWidth(320);
    edtCardNo = new QLineEdit(this);
    edtCardNo->setObjectName(QStringLiteral("edtCardNo"));
    edtCardPass = new QLineEdit(this);
    edtCardPass->setObjectName(QStringLiteral("edtCardPass"));
    edtCardPass->setEchoMode(QLineEdit::Password);
    bsSkinButton1 = new QPushButton(QStringLiteral("充值"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("充值卡号"), edtCardNo);
    form->addRow(QStringLiteral("充值卡密码"), edtCardPass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmCharge::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmCharge::bsSkinButton2Click);
}

// This is called only for nonzero codes. For example, -7 points to a wrong or used card, and an
// unlisted code such as -9 gives the general "充值失败。".
QString TFmCharge::RefusalText(int code)
{
    switch (code) {
    case -7:
        return QStringLiteral("充值失败（可能原因：充值卡号密码不匹配或者卡已经被使用）。");
    case -3:
        return QStringLiteral("充值失败，密码错误。");
    case -2:
        return QStringLiteral("充值失败，其他错误。");
    case -1:
        return QStringLiteral("充值失败，帐号未注册。");
    default:
        return QStringLiteral("充值失败。");
    }
}

void TFmCharge::bsSkinButton1Click()
{
    int code = 0;
    try {
        code = WsReqObject->ChargeAccount(edtCardNo->text(), edtCardPass->text());
    } catch (const std::exception &) {
        ShowAccountRefusal(QStringLiteral("充值失败，访问网络失败。"));
        return;
    }
    // Only 0 counts as success. Both gateway refusals and ChargeAccount's own -2 land here.
    if (code != 0) {
        ShowAccountRefusal(RefusalText(code));
        return;
    }
    // The card was taken even when the new balance cannot be read.
    const double balance = WsReqObject->GetBalance(false);
    if (balance < 0)
        ShowAccountSuccess(QStringLiteral("充值成功。"));
    else
        ShowAccountSuccess(QStringLiteral("充值成功，当前余额为") + QString::number(balance)
                           + QStringLiteral("。"));
}

void TFmCharge::bsSkinButton2Click()
{
    // Closes without any gateway call.
    reject();
}
