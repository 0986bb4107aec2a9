/*
 * Builds the feedback dialog from an account line, a message memo and two buttons, and posts both
 * texts to the feedback host taken from system.ini. The constructor lays out and wires the
 * widgets, then calls FormCreate to prefill the account from Session. btnSubmitClick reads the
 * host, posts, and reports the result. Cancel rejects without posting anything.
 */
#include "app/system_commands/TFBUGPOST.h"

#include "app/system_commands/system_addresses.h"
#include "core/session.h"
#include "messaging/feedback_post.h"
#include "messaging/soap_client.h"
#include "platform/vcl/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFBUGPOST::TFBUGPOST(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBUGPOST"));
    setWindowTitle(QStringLiteral("客户问题反馈"));
    bsSkinEdit6 = new QLineEdit(this);
    bsSkinEdit6->setObjectName(QStringLiteral("bsSkinEdit6"));
    bsSkinMemo1 = new QPlainTextEdit(this);
    bsSkinMemo1->setObjectName(QStringLiteral("bsSkinMemo1"));
    btnSubmit = new QPushButton(QStringLiteral("提交"), this);
    btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("留言账号："), bsSkinEdit6);
    form->addRow(QStringLiteral("留言内容："),
                 new QLabel(QStringLiteral("请在下面输入你的问题，建议，然后点击提交"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Stretch factor 1 gives the memo all the extra height when the dialog is resized.
    layout->addWidget(bsSkinMemo1, 1);
    layout->addLayout(buttons);

    connect(btnSubmit, &QPushButton::clicked, this, &TFBUGPOST::btnSubmitClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 340);
    // FormCreate runs last because it writes into bsSkinEdit6, which must already exist.
    FormCreate();
}

void TFBUGPOST::FormCreate()
{
    bsSkinEdit6->setText(Session.SmsAccount);
}

void TFBUGPOST::btnSubmitClick()
{
    // The host is looked up at each click, not when the dialog is built.
    const QString host = ReadSystemAddresses().FeedbackHost;
    // An empty host stops before any request is made, and the form keeps its text.
    if (host.isEmpty()) {
        vcl::MessageBox(QStringLiteral("没有设置问题反馈的地址（system.ini 的 FeedbackHost）。"));
        return;
    }
    FeedbackReply reply;
    // Only SoapError is caught here. After the message the dialog stays open, so the same text can
    // be sent again.
    try {
        reply = PostFeedback(host, bsSkinEdit6->text(), bsSkinMemo1->toPlainText());
    } catch (const SoapError &error) {
        vcl::MessageBox(QStringLiteral("反馈提交失败，网络错误：") + error.message(),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // Any status other than 200 counts as a failure, and the page's body is shown under the code,
    // e.g. "反馈提交失败（HTTP 500）：" followed by the body.
    if (reply.status != 200) {
        vcl::MessageBox(QStringLiteral("反馈提交失败（HTTP %1）：\n").arg(reply.status) + reply.text,
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // A 200 reply is always shown. Only the exact text "成功" closes the form; any other text leaves
    // it open.
    vcl::ShowMessage(reply.text);
    if (reply.text == QStringLiteral("成功"))
        accept();
}
