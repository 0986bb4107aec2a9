/*
 * Builds the password-change dialog and runs its OK path. checkInput guards the three fields, then
 * WsReqObject->ChangePassword asks the gateway. On code 0 the new password goes into
 * Session.SmsPassword and, enciphered with EncryptText under CipherKey, into the "Password" key of
 * system.ini's "system" section. Each refusal shows a message through ShowAccountRefusal and
 * leaves the dialog open, except a failed save after a successful change, which rejects it; Cancel
 * only rejects.
 */
#include "messaging/account/TFmModifyPass.h"

#include "core/ini_file.h"
#include "core/session.h"
#include "data/string_cipher.h"
#include "messaging/TWsReqObject.h"
#include "messaging/account/account_messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Makes a masked edit box with an object name, so it can be found by name; the given parent owns
// it.
QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// Maps a nonzero ChangePassword code to its message: -1 and -3 each have their own text, and every
// other code, for example -2, gets the generic one.
QString refusalText(int code)
{
    switch (code) {
    case -1:
        return QStringLiteral("帐号未注册。");
    case -3:
        return QStringLiteral("密码错误。");
    default:
        return QStringLiteral("其他错误。");
    }
}

} // namespace

TFmModifyPass::TFmModifyPass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmModifyPass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setMinimumWidth(320);
    edtOldPass = passwordBox(this, "edtOldPass");
    edtNewPass = passwordBox(this, "edtNewPass");
    edtConfirmPass = passwordBox(this, "edtConfirmPass");
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧  密  码"), edtOldPass);
    form->addRow(QStringLiteral("新  密  码"), edtNewPass);
    form->addRow(QStringLiteral("确认密码"), edtConfirmPass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：请输入6-12位的新密码"), this));
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmModifyPass::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmModifyPass::bsSkinButton2Click);
}

// The checks run in field order and stop at the first failure, putting focus on the field to
// correct; the confirmation is compared only once both passwords are non-empty.
bool TFmModifyPass::checkInput()
{
    if (edtOldPass->text().isEmpty()) {
        ShowAccountRefusal(QStringLiteral("旧密码为空，请输入旧密码。"));
        edtOldPass->setFocus();
        return false;
    }
    if (edtNewPass->text().isEmpty()) {
        ShowAccountRefusal(QStringLiteral("新密码为空，请输入新密码。"));
        edtNewPass->setFocus();
        return false;
    }
    if (edtNewPass->text() != edtConfirmPass->text()) {
        ShowAccountRefusal(QStringLiteral("新密码与确认密码不符，请重新输入确认密码。"));
        edtConfirmPass->setFocus();
        return false;
    }
    return true;
}

void TFmModifyPass::bsSkinButton1Click()
{
    if (!checkInput())
        return;
    // Read once before the request, so the same text is sent, kept in the session and written to
    // the file.
    const QString newPassword = edtNewPass->text();
    bool requestFailed = false;
    int code = 0;
    // A thrown std::exception and a set requestFailed flag are handled alike, as a network
    // failure.
    try {
        code = WsReqObject->ChangePassword(edtOldPass->text(), newPassword, &requestFailed);
    } catch (const std::exception &) {
        requestFailed = true;
    }
    if (requestFailed) {
        ShowAccountRefusal(QStringLiteral("请求修改密码失败，网络有问题。"));
        return;
    }
    // A code other than 0 is the gateway's refusal, so the session and the file keep the old
    // password.
    if (code != 0) {
        ShowAccountRefusal(refusalText(code));
        return;
    }
    // The gateway knows only the new password now: it is used from here on even when it
    // cannot be remembered for the next login.
    Session.SmsPassword = newPassword;
    // writeString and updateFile are chained with &&, so the file is updated only when the value
    // was written.
    IniFile ini(Session.AppPath + QStringLiteral("system.ini"));
    const bool written = ini.writeString(QStringLiteral("system"), QStringLiteral("Password"),
                                         EncryptText(newPassword, CipherKey()))
                         && ini.updateFile();
    // The change has already taken effect at the gateway, so the dialog closes rejected instead of
    // staying open for another attempt.
    if (!written) {
        ShowAccountRefusal(QStringLiteral("密码已修改，但保存失败：") + ini.errorString()
                           + QStringLiteral("\n下次登录请输入新密码。"));
        reject();
        return;
    }
    ShowAccountSuccess(QStringLiteral("修改成功。"));
    accept();
}

void TFmModifyPass::bsSkinButton2Click()
{
    reject();
}
