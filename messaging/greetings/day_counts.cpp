/*
 * Gathers today's member-date counts from the data module in one pass, and turns each count into
 * the one-line hints that the panel and alert show. Holidays come back as a string of names rather
 * than a count.
 */
#include "messaging/greetings/day_counts.h"

#include "core/sms_config.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

DayCounts CountToday()
{
    const QDate today = vcl::Today();
    DayCounts counts;
    counts.birthdays = dmSMS->CountBirthdaysOn(today);
    dmSMS->GetHolidayNames(counts.holidays, today);
    counts.customDate = dmSMS->CountCustomDateDue(today);
    counts.customDate1 = dmSMS->CountCustomDate1Due(today);
    counts.customDate2 = dmSMS->CountCustomDate2Due(today);
    counts.expiry = dmSMS->CountExpiryDue(today);
    // Points are not tied to a day. This counts the members above the threshold SmsConfig.JiFen,
    // whatever the date.
    counts.points = dmSMS->CountPointsAbove(SmsConfig.JiFen);
    return counts;
}

QString BirthdayHint(int count)
{
    return count > 0 ? QStringLiteral("今天有 %1 人过生日。").arg(count)
                     : QStringLiteral("无生日提醒。");
}

QString HolidayHint(const QString &names)
{
    return names.isEmpty() ? QStringLiteral("无节日提醒。") : QStringLiteral("今天的节日：") + names;
}

QString PointsHint(int count)
{
    return count > 0 ? QStringLiteral(" %1 人达到积分提醒。").arg(count)
                     : QStringLiteral("无积分提醒。");
}

QString EventHint(const QString &eventName, int count)
{
    // For example, EventHint(CustomDate1Event, 3) gives "自定义时间1日期提醒 3 个。", and a count of 0 gives
    // "无自定义时间1日期提醒。".
    return count > 0 ? eventName + QStringLiteral("日期提醒 %1 个。").arg(count)
                     : QStringLiteral("无") + eventName + QStringLiteral("日期提醒。");
}
