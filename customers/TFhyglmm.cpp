/*
 * Builds the member-area password dialog and checks the typed password when OK is clicked. The OK
 * button is wired to btnOkClick, which tests the text against MainWindowState.MemberAreaPassword
 * through VerifyPassword. A mismatch shows a notice and leaves the dialog open; a match accepts
 * it. OK and cancel both come from AddDialogButtons.
 */
#include "customers/TFhyglmm.h"

#include "core/main_window_state.h"
#include "customers/dialog_buttons.h"
#include "data/password_hash.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFhyglmm::TFhyglmm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fhyglmm"));
    setWindowTitle(QStringLiteral("请输入会员管理密码"));
    auto *layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(QStringLiteral("请输入会员管理的密码"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(lblPrompt);
    auto *line = new QHBoxLayout;
    lblPassword = new QLabel(QStringLiteral("会员密码："), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    line->addWidget(lblPassword);
    line->addWidget(edtPassword, 1);
    layout->addLayout(line);
    lblNote = new QLabel(QStringLiteral("注意：此密码为单独的密码。请妥善保管"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->hide();
    layout->addWidget(lblNote);
    const DialogButtons buttons = AddDialogButtons(*this, *layout);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    // Only OK is connected here, so the dialog is accepted only through btnOkClick.
    connect(btnOk, &QPushButton::clicked, this, &TFhyglmm::btnOkClick);
}

void TFhyglmm::btnOkClick()
{
    if (!VerifyPassword(edtPassword->text(), MainWindowState.MemberAreaPassword)) {
        vcl::MessageBox(QStringLiteral("密码错误。请重试。"), vcl::CaptionNotice, vcl::Buttons::Ok,
                        vcl::Icon::Information);
        // Returning without accept() keeps the dialog open with the typed text, so the user can
        // try again.
        return;
    }
    accept();
}
