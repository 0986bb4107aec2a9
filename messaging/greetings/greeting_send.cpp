/*
 * Holds the two steps every daily batch shares. The first sends one text and sorts its number into
 * sent or refused. The second closes the batch by writing the log counts and moving the guard to
 * today, in memory and in its column.
 */
#include "messaging/greetings/greeting_send.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "messaging/TWsReqObject.h"

void SendOneGreetingSms(int logId, const QString &number, const QString &text,
                        const QString &shownAs, BatchOutcome &outcome)
{
    QString answer;
    // Starting at -2 means that when there is no request object, the number falls outside the
    // accepted codes and is listed as refused.
    int code = -2;
    if (WsReqObject)
        code = WsReqObject->SendSms(number, text, QString(), QString(), answer);
    else
        answer = NetworkErrorText;
    // Only codes 0 and 1 count as accepted; any other code lists the number as refused.
    if (code == 0 || code == 1)
        outcome.sent << shownAs;
    else
        outcome.refused << shownAs;
    // The detail row is written for refused numbers too, and carries the gateway's answer text.
    dmSMS->InsertSendDetail(logId, number, text, answer);
}

void FinishGreetingBatch(int logId, int TelvoroAccountSettings::*guard, const QString &guardColumn,
                         BatchOutcome &outcome)
{
    auto noteRecordError = [&outcome](const DatabaseError &error) {
        if (outcome.recordError.isEmpty())
            outcome.recordError = error.message();
    };
    // logId stays -1 when InsertSendLog threw, so there is no log row to update.
    if (logId >= 0) {
        try {
            dmSMS->UpdateSendLogCounts(logId, static_cast<int>(outcome.sent.size()),
                                       static_cast<int>(outcome.refused.size()));
        } catch (const DatabaseError &error) {
            noteRecordError(error);
        }
    }
    // A batch that stopped before the gateway took anything tries again at the next start.
    if (outcome.stopped() && outcome.sent.isEmpty())
        return;
    // Memory is set before the column is written, so even if the write fails, this session does
    // not resend the batch today.
    AccountSettings.*guard = GuardDay();
    try {
        dmSMS->StoreGreetingSendDate(guardColumn, GuardDay());
    } catch (const DatabaseError &error) {
        noteRecordError(error);
    }
}
