/*
 * Builds the account-setup dialog and stores the account it accepts. The constructor lays out the
 * account name and two password boxes. It adds two credential groups, filled from the account's
 * config.ini when the name is a safe folder name. Pressing "设置账号" validates the boxes and asks the
 * gateway for the balance as a login check. It then writes the trigger and API credentials to
 * config.ini, and the name and encrypted password to system.ini. Only when every step succeeds
 * does it set m_accountStored and accept; each failure shows a message and leaves the dialog open.
 */
#include "messaging/Tfdxzhset.h"

#include "core/ini_file.h"
#include "core/session.h"
#include "data/database_files.h"
#include "data/string_cipher.h"
#include "data/TdmSMS.h"
#include "data/text_routines.h"
#include "messaging/account_credentials.h"
#include "messaging/TWsReqObject.h"
#include "platform/vcl/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every refusal in this dialog uses a notice caption with an error icon.
void refuse(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
}

// The path is the account's folder under the application path, followed by config.ini.
QString accountConfigFile(const QString &account)
{
    return database_files::AccountFolder(Session.AppPath, account) + QStringLiteral("config.ini");
}

// A group of a name box and a password box.
QGroupBox *credentialGroup(QWidget *parent, const char *name, const QString &caption,
                           const QString &nameCaption, QLineEdit *&nameBox,
                           QLineEdit *&passwordBox, const char *nameBoxName,
                           const char *passwordBoxName)
{
    // The boxes are created as children of the group and handed back through the reference
    // parameters.
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    auto *form = new QFormLayout(group);
    nameBox = new QLineEdit(group);
    nameBox->setObjectName(QString::fromLatin1(nameBoxName));
    passwordBox = new QLineEdit(group);
    passwordBox->setObjectName(QString::fromLatin1(passwordBoxName));
    passwordBox->setEchoMode(QLineEdit::Password);
    form->addRow(nameCaption, nameBox);
    form->addRow(QStringLiteral("密码："), passwordBox);
    return group;
}

} // namespace

Tfdxzhset::Tfdxzhset(const QString &accountName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdxzhset"));
    setWindowTitle(QStringLiteral("账号注册设置"));
    auto *form = new QFormLayout;
    // The name is trimmed here and again before it is used, so surrounding spaces are never
    // stored.
    bsSkinEdit1 = new QLineEdit(accountName.trimmed(), this);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    edtOldPass = new QLineEdit(this);
    edtOldPass->setObjectName(QStringLiteral("edtOldPass"));
    edtOldPass->setEchoMode(QLineEdit::Password);
    edtConfirmPass = new QLineEdit(this);
    edtConfirmPass->setObjectName(QStringLiteral("edtConfirmPass"));
    edtConfirmPass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("账号："), bsSkinEdit1);
    form->addRow(QStringLiteral("密码："), edtOldPass);
    form->addRow(QStringLiteral("确认密码："), edtConfirmPass);

    groupTriggerAccount = credentialGroup(this, "groupTriggerAccount",
                                          QStringLiteral("触发短信账号"), QStringLiteral("账号："),
                                          edtTriggerAccount, edtTriggerPassword,
                                          "edtTriggerAccount", "edtTriggerPassword");
    groupApiLogin = credentialGroup(this, "groupApiLogin", QStringLiteral("网信接口登录"),
                                    QStringLiteral("登录名："), edtApiLoginName, edtApiPassword,
                                    "edtApiLoginName", "edtApiPassword");
    const QString account = accountName.trimmed();
    // Only a name that passes IsSafeFolderName is used to build a path. Otherwise the groups stay
    // empty.
    if (IsSafeFolderName(account)) {
        const AccountCredentials stored = LoadAccountCredentials(accountConfigFile(account));
        edtTriggerAccount->setText(stored.TriggerAccount);
        edtApiLoginName->setText(stored.ApiLoginName);
        // Stored passwords are never shown. A placeholder marks that leaving the box empty keeps
        // the stored one.
        const QString keep = QStringLiteral("不修改请留空");
        if (!stored.TriggerPassword.isEmpty())
            edtTriggerPassword->setPlaceholderText(keep);
        if (!stored.ApiPassword.isEmpty())
            edtApiPassword->setPlaceholderText(keep);
    }

    bsSkinButton1 = new QPushButton(QStringLiteral("设置账号"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消并退出"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：请输入6-12位的字符或数字"), this));
    layout->addWidget(groupTriggerAccount);
    layout->addWidget(groupApiLogin);
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &Tfdxzhset::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &Tfdxzhset::bsSkinButton2Click);
}

void Tfdxzhset::bsSkinButton1Click()
{
    // The checks run in order: empty password, empty confirmation, mismatch, then the name. Focus
    // moves to the box at fault.
    if (edtOldPass->text().isEmpty()) {
        refuse(QStringLiteral("短信密码为空，请输入密码。"));
        edtOldPass->setFocus();
        return;
    }
    if (edtConfirmPass->text().isEmpty()) {
        refuse(QStringLiteral("确认密码为空，请输入密码。"));
        edtConfirmPass->setFocus();
        return;
    }
    if (edtOldPass->text() != edtConfirmPass->text()) {
        refuse(QStringLiteral("短信密码与短信确认密码不符，请重新输入确认密码。"));
        edtConfirmPass->setFocus();
        return;
    }
    const QString account = bsSkinEdit1->text().trimmed();
    if (!IsSafeFolderName(account)) {
        refuse(QStringLiteral("账号名称不能为空，也不能包含“/”、“\\”、“..”或控制字符。"));
        bsSkinEdit1->setFocus();
        return;
    }
    // The balance check works as the login test. A gateway refusal gives a negative code, and a
    // failed request gives -4, so both show the password message and nothing is written. For
    // example, a balance of 120 passes. The cast to qint64 drops any fraction.
    const auto balance = static_cast<qint64>(
        WsReqObject->QueryBalance(account, edtOldPass->text(), false));
    if (balance < 0) {
        vcl::MessageBox(QStringLiteral("短信账号密码错误，请重试！。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Information);
        return;
    }
    // config.ini is written before system.ini. If system.ini then fails, the config.ini changes
    // stay.
    if (!storeAccountCredentials(account))
        return;
    // The account name is kept too, so the next start knows which account to log in.
    IniFile ini(Session.AppPath + QStringLiteral("system.ini"));
    // The && stops at the first failing write, which also skips updateFile. errorString gives the
    // reason shown.
    const bool written =
        ini.writeString(QStringLiteral("system"), QStringLiteral("Username"), account)
        && ini.writeString(QStringLiteral("system"), QStringLiteral("Password"),
                           EncryptText(edtOldPass->text(), CipherKey()))
        && ini.updateFile();
    if (!written) {
        refuse(QStringLiteral("保存失败：") + ini.errorString());
        return;
    }
    // The operation is logged only when the data module exists.
    if (dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("操作员登陆界面设置短信账号。"));
    vcl::MessageBox(QStringLiteral("保存成功,请重新打开软件。"), vcl::CaptionNotice,
                    vcl::Buttons::Ok, vcl::Icon::Information);
    // The flag is set before accept, so a caller reading accountStored after exec sees true.
    m_accountStored = true;
    accept();
}

bool Tfdxzhset::storeAccountCredentials(const QString &account)
{
    // MakeAccountFolder returns an empty string on success and an error text otherwise.
    const QString folderError = database_files::MakeAccountFolder(Session.AppPath, account);
    if (!folderError.isEmpty()) {
        refuse(QStringLiteral("保存失败：") + folderError);
        return false;
    }
    const QString configFile = accountConfigFile(account);
    // The stored values are loaded first, so any fields this dialog does not edit keep their
    // values. Empty password boxes keep the stored passwords.
    AccountCredentials credentials = LoadAccountCredentials(configFile);
    // Names are always replaced, so an empty box clears the stored name.
    credentials.TriggerAccount = edtTriggerAccount->text().trimmed();
    credentials.ApiLoginName = edtApiLoginName->text().trimmed();
    // Passwords are kept exactly as typed.
    if (!edtTriggerPassword->text().isEmpty())
        credentials.TriggerPassword = edtTriggerPassword->text();
    if (!edtApiPassword->text().isEmpty())
        credentials.ApiPassword = edtApiPassword->text();
    if (SaveAccountCredentials(configFile, credentials))
        return true;
    refuse(QStringLiteral("保存失败：无法写入 ") + configFile);
    return false;
}

void Tfdxzhset::bsSkinButton2Click()
{
    // Rejecting leaves m_accountStored false, so the caller does not end the program.
    reject();
}
