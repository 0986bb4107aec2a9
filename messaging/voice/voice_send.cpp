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
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/provider_support.h"
#include "messaging/qlbkeyserver.h"
#include "platform/vcl/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <exception>

namespace {

const QString AcceptedCode = QStringLiteral("0000");

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

// The whole voice file as Base64; a refusal text when it cannot be sent.
QString readVoiceFile(const QString &path, QByteArray &base64)
{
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
    if (fileMode() && text.trimmed().isEmpty()) {
        notice(QStringLiteral("请选择要发送的语音文件！"));
        return false;
    }
    if (text.toUcs4().size() > VoiceTextLimit) {
        notice(QStringLiteral("文本语音长度超过200字，不能发送。"));
        return false;
    }
    try {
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
        notice(QStringLiteral("其他错误，请重试。"));
        return false;
    }
    if (fileMode())
        return true;
    QString reply;
    try {
        reply = GetService1Soap(false)->CheckBkey(Memo6->toPlainText()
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
    const bool scheduled = ScheduledVoiceTime.isValid();
    request.fixSendTime = scheduled ? datetime::DateTimeText(ScheduledVoiceTime) : QString();

    QListWidget *list = numbers.list;
    const int count = list->count();
    int sent = 0;
    int failed = 0;
    QList<int> sentRows;
    QString interruption;
    int logId = -1;
    try {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        logId = dmSMS->InsertVoiceSend(scheduled ? bsSkinStdLabel31->text() : QString(), count,
                                       count, content, QString(),
                                       file ? QStringLiteral("语音文件")
                                            : QStringLiteral("文本语音"));
        for (int first = 0; first < count; first += VoiceBatchSize) {
            const int last = std::min(first + VoiceBatchSize, count) - 1;
            QStringList batch;
            for (int row = first; row <= last; ++row) {
                batch << list->item(row)->text();
                // Only the panel is drawn again: no event runs in the middle of a send.
                bsSkinStatusPanel6->setText(QStringLiteral("正在发送到 ") + batch.last());
                bsSkinStatusPanel6->repaint();
            }
            request.numbers = batch.join(u',');
            QString result;
            bool accepted = false;
            try {
                const QString reply = GetApiSoap()->Execute(SendVoice2Command(
                    GatewayState.ApiLoginName, GatewayState.ApiPassword, request));
                const QString code =
                    ExtractBetween(QStringLiteral("<Code>"), QStringLiteral("</Code>"), reply);
                accepted = code == AcceptedCode;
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
            pnlVoiceSendResponse->setText(result);
            dmSMS->InsertVoiceSendDetail(logId, QString::number(batch.size()), request.numbers,
                                         result);
        }
    } catch (const DatabaseError &error) {
        interruption = error.message();
    }

    QString countsFailure;
    if (logId > 0) {
        try {
            dmSMS->UpdateVoiceSendCounts(logId, sent, failed);
            dmSMS->WriteOperationLog(QStringLiteral("发送语音短信：%1条").arg(sent));
        } catch (const DatabaseError &error) {
            countsFailure = error.message();
        }
    }
    // Accepted numbers leave the list, highest row first, so that no send repeats them.
    std::sort(sentRows.begin(), sentRows.end(), std::greater<int>());
    for (int row : sentRows)
        delete list->takeItem(row);
    numbers.commands->ShowCount();
    const QString counts = QStringLiteral("成功 %1 条，失败 %2 条").arg(sent).arg(failed);
    if (!interruption.isEmpty() || !countsFailure.isEmpty()) {
        vcl::MessageBox(QStringLiteral("发送中断：")
                            + (interruption.isEmpty() ? countsFailure : interruption)
                            + QStringLiteral("\n\n") + counts,
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
        return true;
    }
    notice(QStringLiteral("发送完毕。\n\n") + counts);
    return true;
}
