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
#include "messaging/batch_send.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/phrase_check.h"
#include "messaging/provider_support.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "platform/vcl/dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>


namespace {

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
    return PhrasesAcceptedForSend(title() + Memo9->toPlainText()
                                  + (edtQianMing ? edtQianMing->text() : QString()));
}

bool TWebMessagePage::sendBatches()
{
    const bool scheduled = ScheduledWebMessageTime.isValid();
    WebMessageSendRequest request;
    request.signature = signature().trimmed();
    request.title = title();
    request.html = Memo9->toPlainText();
    request.fixSendTime = scheduled ? datetime::DateTimeText(ScheduledWebMessageTime) : QString();

    const int count = m_numbers.list->count();
    BatchSend send;
    send.list = m_numbers.list;
    send.batchSize = WebMessageBatchSize;
    send.statusPanel = bsSkinStatusPanel12;
    send.responsePanel = pnlWebSendResponse;
    send.insertRecord = [&] {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        return dmSMS->InsertWebMessageSend(scheduled ? bsSkinStdLabel54->text() : QString(),
                                           count, count, request.html, request.title,
                                           QStringLiteral("网信"));
    };
    send.request = [&](const QString &batch) {
        request.numbers = batch;
        return GetApiSoap()->Execute(
            SendMessageCommand(GatewayState.ApiLoginName, GatewayState.ApiPassword, request));
    };
    send.insertDetail = [](int logId, int size, const QString &batch, const QString &result) {
        dmSMS->InsertWebMessageSendDetail(logId, QString::number(size), batch, result);
    };
    send.finishRecord = [](int logId, int sent, int failed) {
        dmSMS->UpdateWebMessageSendCounts(logId, sent, failed);
        dmSMS->WriteOperationLog(QStringLiteral("发送网信：%1条").arg(sent));
    };
    const BatchSendOutcome outcome = SendInBatches(send);
    m_numbers.commands->ShowCount();
    ReportBatchSend(outcome);
    return outcome.sent > 0;
}
