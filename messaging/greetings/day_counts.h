#pragma once

#include <QString>

// Today's member dates as the daily check finds them.
struct DayCounts {
    int birthdays = 0;
    QString holidays;
    int customDate = 0;
    int customDate1 = 0;
    int customDate2 = 0;
    int expiry = 0;
    int points = 0;

    bool any() const
    {
        return birthdays != 0 || !holidays.isEmpty() || customDate != 0 || customDate1 != 0
               || customDate2 != 0 || expiry != 0 || points != 0;
    }
};

// Counts them from the data module for today.
DayCounts CountToday();

// The one-line hints; each begins with "无" when there is nothing to tell.
QString BirthdayHint(int count);
QString HolidayHint(const QString &names);
QString PointsHint(int count);
// An event of the custom dates or the card expiry, by its name ("自定义时间"...).
QString EventHint(const QString &eventName, int count);

inline const QString CustomDateEvent = QStringLiteral("自定义时间");
inline const QString CustomDate1Event = QStringLiteral("自定义时间1");
inline const QString CustomDate2Event = QStringLiteral("自定义时间2");
inline const QString ExpiryEvent = QStringLiteral("会员到期时间");
