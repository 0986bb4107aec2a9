// The send of the web-message page: refusals, confirmation, the send record, one SendMessage
// request per batch of numbers, and what is left on the page afterwards.
#include "messaging/webmsg/TWebMessagePage.h"

#include "core/datetime_text.h"
#include "core/main_window_services.h"
#include "core/provider_state.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/text_routines.h"
#include "messaging/Api.h"
#include "messaging/api_commands.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/provider_support.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "platform/vcl/dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>
#include <exception>

namespace {

const QString AcceptedCode = QStringLiteral("0000");

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

} // namespace

void TWebMessagePage::bsSkinButton169Click()
{
    if (!Services().CheckRight(Right::SendPlainSms,
                               QStringLiteral("您没有权限发送网信，请联系管理。")))
        return;
    if (!checkBeforeSend())
        return;
    const int count = m_numbers.list->count();
    const QString question = QStringLiteral("网信发送：\n此次发送共 %1 人\n").arg(count)
                             + QStringLiteral("\n\n确认要发送吗？\n\n") + QStringLiteral("\n\n")
                             + ProviderSupportParagraph();
    if (vcl::MessageBox(question, vcl::CaptionNoticeInfo, vcl::Buttons::YesNo,
                        vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    enableControls(false);
    const bool anySent = sendBatches();
    enableControls(true);
    // A send with no batch accepted keeps title and page for another try.
    if (anySent) {
        Memo9->clear();
        Memo7->clear();
    }
    bsSkinStatusPanel12->clear();
    pnlWebSendResponse->clear();
    m_numbers.countPanel->clear();
    ScheduledWebMessageTime = QDateTime();
    bsSkinPanel118->setVisible(false);
}

bool TWebMessagePage::checkBeforeSend()
{
    try {
        if (removeQuotes(QStringLiteral("网信标题包含非法字符 引号或者双引号，请重试！")))
            return false;
        const QString refusal =
            m_numbers.list->count() == 0 ? QStringLiteral("没有可以发送的手机号码。")
            : title().trimmed().isEmpty() ? QStringLiteral("网信标题为空，请输入信息。")
            : Memo9->toPlainText().trimmed().isEmpty()
                ? QStringLiteral("网信内容为空，请点击  网信内容设置。")
            : title().toUcs4().size() > WebMessageTitleLimit
                ? QStringLiteral("网信标题长度超过10字，不能发送。")
            : !(title() + Memo9->toPlainText()).isValidUtf16()
                ? QStringLiteral("网信内容包含无法保存的字符，不能发送。")
                : QString();
        if (!refusal.isEmpty()) {
            notice(refusal);
            return false;
        }
    } catch (...) {
        notice(QStringLiteral("其他错误，请重试。"));
        return false;
    }
    QString reply;
    try {
        reply = GetService1Soap(false)->CheckBkey(title() + Memo9->toPlainText()
                                                  + (edtQianMing ? edtQianMing->text() : QString()));
    } catch (...) {
        notice(QStringLiteral("语法检测错误，请重试。"));
        return false;
    }
    if (reply != u"ok") {
        vcl::MessageBox(QStringLiteral("包含非法短语：\n") + reply, vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    return true;
}

bool TWebMessagePage::sendBatches()
{
    const bool scheduled = ScheduledWebMessageTime.isValid();
    WebMessageSendRequest request;
    request.signature = signature().trimmed();
    request.title = title();
    request.html = Memo9->toPlainText();
    request.fixSendTime = scheduled ? datetime::DateTimeText(ScheduledWebMessageTime) : QString();

    QListWidget *list = m_numbers.list;
    const int count = list->count();
    int sent = 0;
    int failed = 0;
    QList<int> sentRows;
    QString interruption;
    int logId = -1;
    try {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        logId = dmSMS->InsertWebMessageSend(scheduled ? bsSkinStdLabel54->text() : QString(),
                                            count, count, request.html, request.title,
                                            QStringLiteral("网信"));
        for (int first = 0; first < count; first += WebMessageBatchSize) {
            const int last = std::min(first + WebMessageBatchSize, count) - 1;
            QStringList batch;
            for (int row = first; row <= last; ++row) {
                batch << list->item(row)->text();
                bsSkinStatusPanel12->setText(QStringLiteral("正在发送到 ") + batch.last());
                bsSkinStatusPanel12->repaint();
            }
            request.numbers = batch.join(u',');
            QString result;
            bool accepted = false;
            try {
                const QString reply = GetApiSoap()->Execute(SendMessageCommand(
                    GatewayState.ApiLoginName, GatewayState.ApiPassword, request));
                accepted = ExtractBetween(QStringLiteral("<Code>"), QStringLiteral("</Code>"), reply)
                           == AcceptedCode;
                result = accepted ? QStringLiteral("发送成功！")
                                  : ExtractBetween(QStringLiteral("<Message>"),
                                                   QStringLiteral("</Message>"), reply);
            } catch (const std::exception &) {
                result.clear();
            }
            if (accepted) {
                sent += static_cast<int>(batch.size());
                for (int row = first; row <= last; ++row)
                    sentRows << row;
            } else {
                failed += static_cast<int>(batch.size());
            }
            pnlWebSendResponse->setText(result);
            dmSMS->InsertWebMessageSendDetail(logId, QString::number(batch.size()),
                                              request.numbers, result);
        }
    } catch (const DatabaseError &error) {
        // No further request goes out once the send cannot be recorded.
        interruption = error.message();
    }

    QString countsFailure;
    if (logId > 0) {
        try {
            dmSMS->UpdateWebMessageSendCounts(logId, sent, failed);
            dmSMS->WriteOperationLog(QStringLiteral("发送网信：%1条").arg(sent));
        } catch (const DatabaseError &error) {
            countsFailure = error.message();
        }
    }
    std::sort(sentRows.begin(), sentRows.end(), std::greater<int>());
    for (int row : sentRows)
        delete list->takeItem(row);
    m_numbers.commands->ShowCount();
    const QString counts = QStringLiteral("成功 %1 条，失败 %2 条").arg(sent).arg(failed);
    if (!interruption.isEmpty() || !countsFailure.isEmpty()) {
        vcl::MessageBox(QStringLiteral("发送中断：")
                            + (interruption.isEmpty() ? countsFailure : interruption)
                            + QStringLiteral("\n\n") + counts,
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
    } else {
        notice(QStringLiteral("发送完毕。\n\n") + counts);
    }
    return sent > 0;
}
