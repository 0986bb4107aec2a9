/*
 * Sends one triggered SMS and records it through dmSMS, then reports the outcome through the
 * Services toast. A database failure before the send stops everything and is reported at once.
 * Failures after the send do not stop the toast; the first such error is appended to it.
 */
#include "messaging/triggered_sms/triggered_sms_sender.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "messaging/TWsReqObject.h"

#include <QThread>

namespace {

const QString SentTitle = QStringLiteral("已发送");
const QString FailedTitle = QStringLiteral("发送失败");

// Throws DatabaseError when dmSMS is absent or the insert returns a negative id; the caller treats
// either case as "do not send".
int writeSendLog(const QString &signedText)
{
    if (!dmSMS)
        throw DatabaseError(QStringLiteral("数据库没有打开。"));
    const int logId = dmSMS->InsertSendLog(QStringLiteral("短信"), 1, 1, 0, 0, 0, signedText);
    if (logId < 0)
        throw DatabaseError(QStringLiteral("新的发送记录没有编号。"));
    return logId;
}

// The reason a refused send shows: the gateway's answer, or its code when it gave none.
QString refusalReason(int code, const QString &answer)
{
    // Example: code 5 with an empty answer gives "错误代码 5"; any non-empty answer is shown as it is.
    return answer.isEmpty() ? QStringLiteral("错误代码 %1").arg(code) : answer;
}

} // namespace

void SendTriggeredSms(const QString &Phone, const QString &Text)
{
    QString text = Text;
    text.remove(u'\'');
    text.remove(u'"');
    const QString signedText = text + QStringLiteral("【") + Account.TriggerSignature
                               + QStringLiteral("】");

    int logId = -1;
    try {
        logId = writeSendLog(signedText);
    } catch (const DatabaseError &error) {
        Services().ShowToast(FailedTitle,
                             signedText + QStringLiteral("\n\n短信未发送至：") + Phone
                                 + QStringLiteral("\n无法写入发送记录：") + error.message(),
                             0);
        return;
    }

    QString answer;
    // With no WsReqObject the code stays -2, so the send counts as failed, and the answer becomes
    // NetworkErrorText.
    int code = -2;
    if (WsReqObject)
        code = WsReqObject->SendTriggerSms(Phone, text, QString(), QString(), answer);
    else
        answer = NetworkErrorText;
    // Only codes 0 and 1 count as taken; every other code counts as one failure.
    const bool accepted = code == 0 || code == 1;

    // Only the first error from the detail or count writes is kept, and neither error cancels the
    // toast.
    QString recordError;
    try {
        dmSMS->InsertSendDetail(logId, Phone, signedText, answer);
    } catch (const DatabaseError &error) {
        recordError = error.message();
    }
    // A zero or negative pause skips the wait.
    if (TriggeredSmsPauseMilliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(TriggeredSmsPauseMilliseconds));
    try {
        // Records (1, 0) for a taken message and (0, 1) for a refused one.
        dmSMS->UpdateSendLogCounts(logId, accepted ? 1 : 0, accepted ? 0 : 1);
    } catch (const DatabaseError &error) {
        if (recordError.isEmpty())
            recordError = error.message();
    }

    QString notice = signedText + QStringLiteral("\n\n");
    if (accepted)
        notice += QStringLiteral("短信已发送至：") + Phone;
    else
        notice += QStringLiteral("短信发送至") + Phone + QStringLiteral("失败：")
                  + refusalReason(code, answer);
    if (!recordError.isEmpty())
        notice += QStringLiteral("\n发送记录未能保存：") + recordError;
    Services().ShowToast(accepted ? SentTitle : FailedTitle, notice, 0);
}
