// The five member greetings: the template expanded for each member whose day is today, sent
// to the member's stored number.
#include "messaging/greetings/greeting_senders.h"

#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "messaging/greetings/batch_outcome.h"
#include "messaging/greetings/greeting_send.h"
#include "messaging/sms_page/sms_text_parts.h"
#include "platform/vcl/clock.h"

namespace {

using Settings = TelvoroAccountSettings;

// One table row per greeting. Member pointers pick its switch, template, guard, count query and
// dataset, so runMemberGreeting serves all five greetings.
struct MemberGreeting {
    bool TSMSConfig::*enabled;
    QString Settings::*messageTemplate;
    int Settings::*guard;
    const char *guardColumn;
    // Counts today's members and leaves them open in `members`.
    int (TdmSMS::*count)(const QDate &date);
    // The dataset the count call leaves filled. Rows are read by index, up to that count.
    TDataset TdmSMS::*members;
    const char16_t *header;
    // The toast names the members (birthdays) or lists their numbers.
    bool listNames;
};

bool runMemberGreeting(const MemberGreeting &greeting)
{
    // Each early return means skipped, not failed: it returns true, so the day's check goes on
    // when the switch is off, the guard is already today or nobody is due.
    if (!(SmsConfig.*(greeting.enabled)))
        return true;
    if (AccountSettings.*(greeting.guard) == GuardDay())
        return true;
    // The count must run before the dataset is read, because that call fills `members`.
    const int count = (dmSMS->*(greeting.count))(vcl::Today());
    if (count == 0)
        return true;
    TDataset &members = dmSMS->*(greeting.members);
    const QString messageTemplate = AccountSettings.*(greeting.messageTemplate);
    // Placeholders are extracted once per batch. Only their values are looked up per member.
    const QStringList placeholders = ExtractPlaceholders(messageTemplate);

    BatchOutcome outcome;
    int logId = -1;
    try {
        // The log row is written first, with the member count as its totals. FinishGreetingBatch
        // then stores the real sent and refused counts.
        logId = dmSMS->InsertSendLog(QStringLiteral("短信"), count, count, 0, 0, 0,
                                     messageTemplate);
        for (int row = 0; row < count; ++row) {
            // "sj" is the number the text goes to. "khmc" is shown in the toast instead only when
            // listNames is set.
            const QString mobile = members.value(row, QStringLiteral("sj")).toString();
            const QString shownAs =
                greeting.listNames ? members.value(row, QStringLiteral("khmc")).toString() : mobile;
            QStringList values;
            QString text;
            // `text` is the output that is sent. `values` starts empty for each member.
            dmSMS->ExpandPlaceholders(members.value(row, QStringLiteral("ID")).toInt(),
                                      placeholders, values, messageTemplate, text);
            SendOneGreetingSms(logId, mobile, text, shownAs, outcome);
        }
    } catch (const DatabaseError &error) {
        // A DatabaseError from the log, an expansion or a detail write stops the loop. Members
        // already sent stay in outcome.sent.
        outcome.stopError = error.message();
    }
    // This runs after a stop too, so the counts and the guard reflect the partial batch.
    FinishGreetingBatch(logId, greeting.guard, QString::fromLatin1(greeting.guardColumn), outcome);
    ShowBatchToast(QString(), QString::fromUtf16(greeting.header) + QStringLiteral("\r\n"),
                   outcome);
    // Only a stop returns false. Refused numbers alone never end the day's check.
    return !outcome.stopped();
}

} // namespace

bool AutoSendBirthdayGreeting()
{
    // Birthdays are the only greeting with listNames set, so their toast names the members. The
    // others list numbers.
    return runMemberGreeting({&TSMSConfig::Birthday2ClientMsg, &Settings::Birthday2ClientMsg,
                              &Settings::Birthday2ClientSendDate, "Birthday2ClientSendDate",
                              &TdmSMS::CountBirthdaysOn, &TdmSMS::qryCheckBirthday,
                              u"已将生日祝福短信发送至：", true});
}

bool AutoSendCustomDateGreeting()
{
    return runMemberGreeting({&TSMSConfig::zdy1ClientMsg, &Settings::zdymsg1ClientMsg,
                              &Settings::zdymsg1ClientSendDate, "zdymsg1ClientSendDate",
                              &TdmSMS::CountCustomDateOn, &TdmSMS::checkzdyclient1,
                              u"已将自定义短信发送至：", false});
}

bool AutoSendCustomDate1Greeting()
{
    return runMemberGreeting({&TSMSConfig::zdy2ClientMsg, &Settings::zdymsg2ClientMsg,
                              &Settings::zdymsg2ClientSendDate, "zdymsg2ClientSendDate",
                              &TdmSMS::CountCustomDate1On, &TdmSMS::checkzdyclient2,
                              u"已将自定义1短信发送至：", false});
}

bool AutoSendCustomDate2Greeting()
{
    return runMemberGreeting({&TSMSConfig::zdy3ClientMsg, &Settings::zdymsg3ClientMsg,
                              &Settings::zdymsg3ClientSendDate, "zdymsg3ClientSendDate",
                              &TdmSMS::CountCustomDate2On, &TdmSMS::checkzdyclient3,
                              u"已将自定义时间2短信发送至：", false});
}

bool AutoSendExpiryGreeting()
{
    return runMemberGreeting({&TSMSConfig::zdy4ClientMsg, &Settings::zdymsg4ClientMsg,
                              &Settings::zdymsg4ClientSendDate, "zdymsg4ClientSendDate",
                              &TdmSMS::CountExpiryOn, &TdmSMS::checkzdyclient4,
                              u"已将会员到期短信发送至：", false});
}
