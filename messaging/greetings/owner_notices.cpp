// The six owner notices: one text to each of the owner's numbers of the event.
#include "messaging/greetings/greeting_senders.h"

#include "core/account_state.h"
#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "messaging/greetings/batch_outcome.h"
#include "messaging/greetings/greeting_send.h"
#include "platform/vcl/clock.h"

#include <QThread>

#include <functional>

namespace {

using Settings = TelvoroAccountSettings;

// One row per notice, fed to runOwnerNotice. `count` is a std::function because the points notice
// counts against a threshold, not a date.
struct OwnerNotice {
    bool TSMSConfig::*enabled;
    QStringList Settings::*numbers;
    int Settings::*guard;
    const char *guardColumn;
    std::function<int()> count;
    // Builds the text from the count alone, so every owner number receives the same message.
    void (TdmSMS::*expand)(int count, QString &text) const;
};

void pause()
{
    // Zero or a negative value skips the sleep.
    if (OwnerNoticePauseMilliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(OwnerNoticePauseMilliseconds));
}

void runOwnerNotice(const OwnerNotice &notice)
{
    const QStringList numbers = AccountSettings.*(notice.numbers);
    // An off switch or an empty number list returns before the guard is read, so the guard stays
    // as it was.
    if (!(SmsConfig.*(notice.enabled)) || numbers.isEmpty())
        return;
    if (AccountSettings.*(notice.guard) == GuardDay())
        return;
    // A count of zero leaves the guard unset, so a later check the same day counts again.
    const int count = notice.count();
    if (count == 0)
        return;
    QString text;
    (dmSMS->*(notice.expand))(count, text);

    BatchOutcome outcome;
    int logId = -1;
    try {
        // The log totals are the number of owner numbers, not the member count.
        logId = dmSMS->InsertSendLog(QStringLiteral("短信"), numbers.size(), numbers.size(), 0, 0,
                                     0, text);
        for (const QString &number : numbers) {
            SendOneGreetingSms(logId, number, text, number, outcome);
            // The pause follows every number, including the last one, and runs on the calling
            // thread.
            pause();
        }
    } catch (const DatabaseError &error) {
        outcome.stopError = error.message();
    }
    FinishGreetingBatch(logId, notice.guard, QString::fromLatin1(notice.guardColumn), outcome);
    // The toast leads with the notice text and a blank line, then "已发送至：" and the accepted
    // numbers.
    ShowBatchToast(text + QStringLiteral("\r\n\r\n"), QStringLiteral("已发送至："), outcome);
}

// Binds a date-based count query to today for the notice rows.
int today(int (TdmSMS::*count)(const QDate &))
{
    return (dmSMS->*count)(vcl::Today());
}

} // namespace

void AutoSendBirthdayNotice()
{
    runOwnerNotice({&TSMSConfig::BirthdaySendMsg, &Settings::BirthdayMobileList,
                    &Settings::BirthdaySendDate, "BirthdaySendDate",
                    [] { return today(&TdmSMS::CountBirthdaysOn); }, &TdmSMS::ExpandBirthdayMsg});
}

void AutoSendPointsNotice()
{
    // Unlike the others, this count ignores the date and uses the configured points threshold.
    runOwnerNotice({&TSMSConfig::JiFenSendMsg, &Settings::JiFenMobileList,
                    &Settings::JiFenSendDate, "JiFenSendDate",
                    [] { return dmSMS->CountPointsAbove(SmsConfig.JiFen); },
                    &TdmSMS::ExpandJiFenMsg});
}

void AutoSendCustomDateNotice()
{
    runOwnerNotice({&TSMSConfig::CustomdateSendMsg, &Settings::CustomDateMobileList,
                    &Settings::CustomDateSendDate, "CustomDateSendDate",
                    [] { return today(&TdmSMS::CountCustomDateDue); },
                    &TdmSMS::ExpandCustomDateMsg});
}

void AutoSendCustomDate1Notice()
{
    runOwnerNotice({&TSMSConfig::CustomdateSendMsg1, &Settings::zdyphone1List,
                    &Settings::zdySendDate1, "zdySendDate1",
                    [] { return today(&TdmSMS::CountCustomDate1Due); }, &TdmSMS::ExpandZdyMsg1});
}

void AutoSendCustomDate2Notice()
{
    runOwnerNotice({&TSMSConfig::CustomdateSendMsg2, &Settings::zdyphone2List,
                    &Settings::zdySendDate2, "zdySendDate2",
                    [] { return today(&TdmSMS::CountCustomDate2Due); }, &TdmSMS::ExpandZdyMsg2});
}

void AutoSendExpiryNotice()
{
    runOwnerNotice({&TSMSConfig::CustomdateSendMsg3, &Settings::zdyphone3List,
                    &Settings::zdySendDate3, "zdySendDate3",
                    [] { return today(&TdmSMS::CountExpiryDue); }, &TdmSMS::ExpandZdyMsg3});
}
