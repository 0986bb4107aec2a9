// The send of the voice page: refusals, confirmation, the send record, one SendVoice2 request
// per batch of numbers, and what is left in the list afterwards.
#include "messaging/voice/TVoicePage.h"

#include "core/datetime_text.h"
#include "core/main_window_services.h"
#include "core/provider_state.h"
#include "data/TdmSMS.h"
#include "data/base64_file.h"
#include "data/database_error.h"
#include "data/text_routines.h"
#include "messaging/Api.h"
#include "messaging/api_commands.h"
#include "messaging/batch_send.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/phrase_check.h"
#include "messaging/provider_support.h"
#include "platform/vcl/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>


namespace {

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

// The whole voice file as Base64; a refusal text when it cannot be sent.
QString readVoiceFile(const QString &path, QByteArray &base64)
{
    // The checks run in order: open, then the size limit, then empty or failed encoding. An empty
    // file gets the same message as an unreadable one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("语音文件无法读取，不能发送：") + path;
    if (file.size() > VoiceFileLimit)
        return QStringLiteral("语音文件超过1MB，不能发送。");
    if (file.size() == 0 || !Base64EncodeStreamText(file, base64))
        return QStringLiteral("语音文件无法读取，不能发送：") + path;
    return QString();
}

} // namespace

// Runs the checks, asks the operator with the list's number count, and sends with the page's
// controls disabled for the duration.
void TVoicePage::bsSkinButton154Click()
{
    if (!Services().CheckRight(Right::SendPlainSms,
                               QStringLiteral("您没有权限发送语音短信，请联系管理。")))
        return;
    if (!checkBeforeSend())
        return;
    const int count = numbers.list->count();
    const QString question = QStringLiteral("语音信息发送：\n此次发送共 %1 人\n").arg(count)
                             + QStringLiteral("\n\n确认要发送吗？\n\n")
                             + QStringLiteral("\n\n") + ProviderSupportParagraph();
    if (vcl::MessageBox(question, vcl::CaptionNoticeInfo, vcl::Buttons::YesNo,
                        vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    EnabledYYdxControls(false);
    const bool attempted = sendBatches();
    EnabledYYdxControls(true);
    // When the file is refused no request is made, so the list, the panels and the schedule stay
    // as they were for another try.
    if (!attempted)
        return;
    bsSkinStatusPanel6->clear();
    pnlVoiceSendResponse->clear();
    numbers.countPanel->clear();
    ScheduledVoiceTime = QDateTime();
    bsSkinPanel112->setVisible(false);
}

bool TVoicePage::checkBeforeSend()
{
    const QString text = Memo6->toPlainText();
    // In file mode, Memo6 holds the file path rather than text; the send reads the file it names.
    if (fileMode() && text.trimmed().isEmpty()) {
        notice(QStringLiteral("请选择要发送的语音文件！"));
        return false;
    }
    // The length is counted in code points, and this limit applies in file mode too.
    if (text.toUcs4().size() > VoiceTextLimit) {
        notice(QStringLiteral("文本语音长度超过200字，不能发送。"));
        return false;
    }
    try {
        // removeQuotes runs only in text mode, and a true result stops the send.
        if (!fileMode() && removeQuotes())
            return false;
        if (numbers.list->count() == 0) {
            notice(QStringLiteral("没有可以发送的手机号码。"));
            return false;
        }
        if (Memo6->toPlainText().trimmed().isEmpty()) {
            notice(QStringLiteral("信息内容为空，请输入信息。"));
            return false;
        }
    } catch (...) {
        // Any exception from these checks becomes this one notice and a refusal.
        notice(QStringLiteral("其他错误，请重试。"));
        return false;
    }
    // A voice file skips the phrase check, which applies only to text.
    if (fileMode())
        return true;
    return PhrasesAcceptedForSend(Memo6->toPlainText()
                                  + (edtQianMing ? edtQianMing->text() : QString()));
}

bool TVoicePage::sendBatches()
{
    const bool file = fileMode();
    const QString content = Memo6->toPlainText();
    VoiceSendRequest request;
    request.fileMode = file;
    if (file) {
        const QString refusal = readVoiceFile(content, request.fileBase64);
        if (!refusal.isEmpty()) {
            vcl::MessageBox(refusal, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
            return false;
        }
        request.fileType = QFileInfo(content).suffix();
    } else {
        request.text = content;
    }
    // A valid ScheduledVoiceTime is sent as fixSendTime text; otherwise the field is empty.
    const bool scheduled = ScheduledVoiceTime.isValid();
    request.fixSendTime = scheduled ? datetime::DateTimeText(ScheduledVoiceTime) : QString();

    // The count is read before the batches run and is written as both totals of the send record.
    const int count = numbers.list->count();
    BatchSend send;
    send.list = numbers.list;
    send.batchSize = VoiceBatchSize;
    send.statusPanel = bsSkinStatusPanel6;
    send.responsePanel = pnlVoiceSendResponse;
    // These lambdas capture the request and the locals by reference. They are stored in the local
    // BatchSend, so they are used only within SendInBatches below.
    send.insertRecord = [&] {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        // A scheduled send records the label's text as its time. The stored content is the text or
        // the file path, labelled by mode.
        return dmSMS->InsertVoiceSend(scheduled ? bsSkinStdLabel31->text() : QString(), count,
                                      count, content, QString(),
                                      file ? QStringLiteral("语音文件")
                                           : QStringLiteral("文本语音"));
    };
    send.request = [&](const QString &batch) {
        // The same request is reused for every batch; only its numbers change between calls.
        request.numbers = batch;
        const PayloadCommand command =
            SendVoice2CommandParts(GatewayState.ApiLoginName, GatewayState.ApiPassword, request);
        // The command is split into head, payload and tail so that the Base64 file travels as its
        // own part.
        return GetApiSoap()->Execute(command.head, command.payload, command.tail);
    };
    send.insertDetail = [](int logId, int size, const QString &batch, const QString &result) {
        dmSMS->InsertVoiceSendDetail(logId, QString::number(size), batch, result);
    };
    send.finishRecord = [](int logId, int sent, int failed) {
        dmSMS->UpdateVoiceSendCounts(logId, sent, failed);
        dmSMS->WriteOperationLog(QStringLiteral("发送语音短信：%1条").arg(sent));
    };
    // The count panel is refreshed from whatever remains in the list, and then the outcome is
    // reported. Returning true means batches were attempted, even if all of them failed.
    const BatchSendOutcome outcome = SendInBatches(send);
    numbers.commands->ShowCount();
    ReportBatchSend(outcome);
    return true;
}
