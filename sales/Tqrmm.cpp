/*
 * Builds the member password prompt and runs it for the desk member. DeskMemberPasswordConfirmed
 * fills the card number and name from DeskMember(), shows the prompt modally, and checks the typed
 * text against the stored MemberPassword with VerifyPassword. qrmm points to the prompt from
 * construction until its destructor runs.
 */
#include "sales/Tqrmm.h"

#include "customers/dialog_buttons.h"
#include "data/desk_member.h"
#include "data/password_hash.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

Tqrmm::Tqrmm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qrmm"));
    setWindowTitle(QStringLiteral("确认密码"));
    // Each new prompt takes over qrmm.
    qrmm = this;
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("请输入会员密码"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto *form = new QFormLayout;
    Label6 = vcl::named(new QLabel(this), "Label6");
    form->addRow(QStringLiteral("会员卡号："), Label6);
    Label9 = vcl::named(new QLabel(this), "Label9");
    form->addRow(QStringLiteral("会员姓名："), Label9);
    bsSkinEdit1 = vcl::named(new QLineEdit(this), "bsSkinEdit1");
    bsSkinEdit1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("会员密码："), bsSkinEdit1);
    layout->addLayout(form);
    const DialogButtons buttons =
        AddDialogButtons(*this, *layout, QStringLiteral("确认"), QStringLiteral("bsSkinButton1"),
                         QStringLiteral("bsSkinButton2"));
    bsSkinButton1 = buttons.ok;
    bsSkinButton2 = buttons.cancel;
    // "确认" accepts, which is the only result that leads to a password check.
    connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::accept);
}

Tqrmm::~Tqrmm()
{
    // qrmm is cleared only if it still points here, so a newer prompt's pointer is kept.
    if (qrmm == this)
        qrmm = nullptr;
}

bool DeskMemberPasswordConfirmed(QWidget *parent)
{
    const std::unique_ptr<Tqrmm> prompt(new Tqrmm(parent));
    prompt->Label6->setText(DeskMember().labels.hykh);
    prompt->Label9->setText(DeskMember().labels.khmc);
    // Any other result, such as cancel, Esc or closing the window, returns false without checking
    // the password.
    if (vcl::ShowModal(prompt.get()) != QDialog::Accepted)
        return false;
    if (VerifyPassword(prompt->bsSkinEdit1->text(), DeskMember().MemberPassword))
        return true;
    // The message is shown only for a wrong password, never for a cancel.
    vcl::MessageBox(QStringLiteral("会员密码错误,不能消费！"), vcl::CaptionNoticeInfo,
                    vcl::Buttons::Ok, vcl::Icon::Information);
    return false;
}
