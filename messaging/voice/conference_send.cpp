// The send of the conference page: refusals, voice balance, confirmation, the conference row
// and the SendConfer request.
#include "messaging/voice/TConferencePage.h"

#include "core/main_window_services.h"
#include "core/provider_state.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/text_routines.h"
#include "messaging/Api.h"
#include "messaging/api_commands.h"
#include "messaging/phrase_check.h"
#include "messaging/provider_support.h"
#include "messaging/voice/voice_account.h"
#include "platform/vcl/dialogs.h"

#include <QFrame>
#include <QPlainTextEdit>

#include <exception>

namespace {

// A reply whose Code element equals this text counts as accepted. Any other code takes the reply's
// Message element as the result.
const QString AcceptedCode = QStringLiteral("0000");
const QString ResultPrefix = QStringLiteral("召开语音会议:");

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

void error(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

// Checks the right, the inputs and the balance, then asks the operator with the total head count.
// The conference is sent only on Yes.
void TConferencePage::bsSkinButton201Click()
{
    if (!Services().CheckRight(Right::SendPlainSms,
                               QStringLiteral("您没有权限召开语音会议，请联系管理。")))
        return;
    if (!checkBeforeSend())
        return;
    // Both counts are read after checkBeforeSend. For example, 3 participants and 10 listeners
    // give 13 in the question.
    const int people = m_participants + m_listeners;
    QString question = QStringLiteral("\n此次会议共 %1 人\n").arg(people);
    // The command carries no time: the start time is only written down.
    if (ScheduledConferenceTime.isValid())
        question += QStringLiteral("会议将在确认后立即召开，定时时间仅作记录。\n");
    question += QStringLiteral("\n\n确认要开始会员吗？\n\n") + QStringLiteral("\n\n")
                + ProviderSupportParagraph();
    if (vcl::MessageBox(question, vcl::CaptionNoticeInfo, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    sendConference();
}

// The checks run in order and stop at the first refusal. The provider balance request comes last,
// so it is made only when every local check passes.
bool TConferencePage::checkBeforeSend()
{
    cleanNumbers();
    if (bsSkinMemo2->toPlainText().trimmed().isEmpty()) {
        notice(QStringLiteral("请输入会议参与者的手机号码。"));
        return false;
    }
    if (m_participants > ConferenceParticipantLimit) {
        notice(QStringLiteral("会议参与者人数不能超过15人。"));
        return false;
    }
    if (m_listeners > ConferenceListenerLimit) {
        notice(QStringLiteral("会议旁听者人数不能超过50人。"));
        return false;
    }
    const QString tip = bsSkinMemo4->toPlainText();
    // The tip is counted in code points, so a character outside the basic plane counts once, not
    // as two UTF-16 units.
    if (tip.toUcs4().size() > ConferenceTipLimit) {
        notice(QStringLiteral("会议提示音字数超过30字，不能发送。"));
        return false;
    }
    if (!PhrasesAcceptedForSend(tip + (edtQianMing ? edtQianMing->text() : QString())))
        return false;
    // Kind 2 reads the voice balance. A failed request or an unreadable number refuses the send
    // instead of being treated as zero.
    const std::optional<int> balance = ReadVoiceAccount(2);
    if (!balance) {
        notice(QStringLiteral("查询语音余额失败，请重试。"));
        return false;
    }
    // The balance must be at least the head count. For example, a balance of 12 with 13 people is
    // refused.
    if (*balance < m_participants + m_listeners) {
        notice(QStringLiteral("余额不足，不能召开会议。"));
        return false;
    }
    return true;
}

void TConferencePage::sendConference()
{
    const QString participants = ConferenceMemoText(bsSkinMemo2);
    const QString listeners = ConferenceMemoText(bsSkinMemo3);
    const QString tip = bsSkinMemo4->toPlainText();
    // The row is written before the request so that the provider's answer can be stored against
    // it. A database failure ends the send with no request made.
    int conferenceId = -1;
    try {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        conferenceId = dmSMS->InsertConference(m_participants, m_listeners,
                                               ScheduledConferenceTime, participants, listeners,
                                               tip);
    } catch (const DatabaseError &failure) {
        // Nothing is asked of the provider without its row.
        error(ResultPrefix + failure.message());
        return;
    }

    QString result;
    QString searchId;
    QString code;
    bool failed = false;
    try {
        const QString reply = GetApiSoap()->Execute(SendConferCommand(
            GatewayState.ApiLoginName, GatewayState.ApiPassword, participants, listeners, tip));
        code = ExtractBetween(QStringLiteral("<Code>"), QStringLiteral("</Code>"), reply);
        if (code == AcceptedCode) {
            // The search ID is extracted with its case kept, unlike the code and the message.
            searchId = ExtractBetweenKeepingCase(QStringLiteral("<SearchID>"),
                                                 QStringLiteral("</SearchID>"), reply);
            result = QStringLiteral("发送成功！");
        } else {
            result = ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"), reply);
        }
    } catch (const std::exception &) {
        // Any standard exception from the request counts as a network failure. The row is still
        // updated, with this text and an empty code and search ID.
        failed = true;
        result = QStringLiteral("访问网络失败。");
    }
    if (pnlSendResponse)
        pnlSendResponse->setText(result);

    QString recordFailure;
    try {
        // dmSMS cannot be null here, because a null one returned before the row was inserted.
        dmSMS->UpdateConference(conferenceId, result, searchId, code);
    } catch (const DatabaseError &failure) {
        recordFailure = failure.message();
    }
    // A failure to update the row does not hide the provider's result; both appear in one error
    // box.
    if (recordFailure.isEmpty())
        notice(ResultPrefix + result);
    else
        error(ResultPrefix + result + QStringLiteral("\n\n记录保存失败：") + recordFailure);
    // A request that never got an answer keeps the start time for the next try.
    if (failed)
        return;
    // After any answer, accepted or not, the scheduled time is cleared and its panel hidden.
    ScheduledConferenceTime = QDateTime();
    bsSkinPanel130->setVisible(false);
}
