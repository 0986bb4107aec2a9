// The reminder counts for a given day, which the automatic greetings and notices walk.
#include "core/datetime_text.h"
#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "data/month_day.h"
#include "platform/vcl/clock.h"

#include <QDebug>

// The stored column is compared in its month-day form, so the year plays no part. For example, a
// birthday in any year matches the same day this year. The dataset is left open on the matching
// rows.
int TdmSMS::countOnDay(TDataset &count, const QString &column, const QDate &date)
{
    count.open(QStringLiteral("SELECT * FROM Custom WHERE %1 = ?").arg(MonthDayOf(column)),
               {MonthDayText(date)});
    return count.recordCount();
}

int TdmSMS::CountBirthdaysOn(const QDate &date)
{
    // Only the birthday count catches database errors; it logs them and reports 0. The other
    // counts let DatabaseError propagate to the caller.
    try {
        return countOnDay(qryCheckBirthday, QStringLiteral("sr"), date);
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "CountBirthdaysOn" << error.message();
        return 0;
    }
}

int TdmSMS::CountCustomDateOn(const QDate &date)
{
    return countOnDay(checkzdyclient1, QStringLiteral("zdysj"), date);
}

int TdmSMS::CountCustomDate1On(const QDate &date)
{
    return countOnDay(checkzdyclient2, QStringLiteral("zdysj1"), date);
}

int TdmSMS::CountCustomDate2On(const QDate &date)
{
    return countOnDay(checkzdyclient3, QStringLiteral("zdysj2"), date);
}

int TdmSMS::CountExpiryOn(const QDate &date)
{
    return countOnDay(checkzdyclient4, QStringLiteral("hydq"), date);
}

int TdmSMS::countDue(TDataset &count, const QString &column, const QDate &date,
                     int noticeType, int daysBefore)
{
    // Type 0 counts from today, any other type from the given date; the stored date, year
    // included, must fall on the notice day.
    const QDate noticeDay = (noticeType == 0 ? vcl::Today() : date).addDays(daysBefore);
    // The range is half-open, from the start of the notice day to the start of the next. With
    // daysBefore 3 and type 0, only members whose stored date is exactly three days from today are
    // counted.
    count.open(QStringLiteral("SELECT * FROM Custom WHERE %1 >= ? AND %1 < ?").arg(column),
               {datetime::StoredDate(noticeDay), datetime::StoredDayEnd(noticeDay)});
    return count.recordCount();
}

int TdmSMS::CountCustomDateDue(const QDate &date)
{
    // The type and days-before settings of the first custom date come from SmsConfig; each count
    // below reads its own pair.
    return countDue(qryCheckCustomDate, QStringLiteral("zdysj"), date, SmsConfig.CustomdateType,
                    SmsConfig.CustomdateBeforeXDay);
}

int TdmSMS::CountCustomDate1Due(const QDate &date)
{
    return countDue(ADOQuery2, QStringLiteral("zdysj1"), date, SmsConfig.CustomdateType1,
                    SmsConfig.CustomdateBeforeXDay1);
}

int TdmSMS::CountCustomDate2Due(const QDate &date)
{
    return countDue(ADOQuery3, QStringLiteral("zdysj2"), date, SmsConfig.CustomdateType2,
                    SmsConfig.CustomdateBeforeXDay2);
}

int TdmSMS::CountExpiryDue(const QDate &date)
{
    return countDue(ADOQuery4, QStringLiteral("hydq"), date, SmsConfig.CustomdateType3,
                    SmsConfig.CustomdateBeforeXDay3);
}

int TdmSMS::CountPointsAbove(int points)
{
    // The comparison is strict, so a member whose points equal the threshold is not counted.
    qryCheckJiFen.open(QStringLiteral("SELECT * FROM Custom WHERE hyjf > ?"), {points});
    return qryCheckJiFen.recordCount();
}
