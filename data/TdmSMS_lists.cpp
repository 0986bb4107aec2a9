// The reminder lists and send logs that the login opens.
#include "core/datetime_text.h"
#include "data/TdmSMS.h"
#include "data/month_day.h"
#include "platform/vcl/clock.h"

#include <QStringList>

namespace {

// Maps a range code to how many days, today included, a list covers: 1 gives 3, 2 gives 7, 3 gives
// 15 and 4 gives 30. Any other code, 0 included, gives today alone.
int daysOfRange(int rangeCode)
{
    switch (rangeCode) {
    case 1:
        return 3;
    case 2:
        return 7;
    case 3:
        return 15;
    case 4:
        return 30;
    default:
        return 1;
    }
}

} // namespace

int TdmSMS::openDayMatchList(TDataset &list, const QString &column, int rangeCode)
{
    // Matched by month and day; the year of the stored date plays no part.
    const QDate today = vcl::Today();
    QStringList marks;
    QVariantList values;
    // Each day adds one placeholder and one month-day value. So rangeCode 1 on 30 December binds
    // 30 and 31 December and 1 January as IN (?,?,?), because addDays carries over the year end.
    for (int day = 0; day < daysOfRange(rangeCode); ++day) {
        marks << QStringLiteral("?");
        values << MonthDayText(today.addDays(day));
    }
    // The column is wrapped by MonthDayOf so that both sides of IN compare as month-day. Column
    // names come only from the fixed literals below.
    list.open(QStringLiteral("SELECT * FROM Custom WHERE %1 IN (%2)")
                  .arg(MonthDayOf(column), marks.join(u',')),
              values);
    return list.recordCount();
}

// Opens the same list and also writes its count to the given main-window label.
int TdmSMS::openDayMatchList(TDataset &list, const QString &column, int rangeCode,
                             MainWindowLabel label)
{
    const int count = openDayMatchList(list, column, rangeCode);
    showLabel(label, QString::number(count));
    return count;
}

int TdmSMS::OpenBirthdayList(int rangeCode)
{
    return openDayMatchList(qryBirthday, QStringLiteral("sr"), rangeCode,
                            MainWindowLabel::BirthdayCount);
}

int TdmSMS::OpenCustomDateList(int rangeCode)
{
    // Callers get 0 here; the match count reaches only the label.
    openDayMatchList(qryCustomdateClient, QStringLiteral("zdysj"), rangeCode,
                     MainWindowLabel::CustomDateCount);
    return 0;
}

int TdmSMS::OpenCustomDate1List(int rangeCode)
{
    openDayMatchList(zdyadycent1, QStringLiteral("zdysj1"), rangeCode,
                     MainWindowLabel::CustomDate1Count);
    return 0;
}

int TdmSMS::OpenCustomDate2List(int rangeCode)
{
    openDayMatchList(zdyadycent2, QStringLiteral("zdysj2"), rangeCode,
                     MainWindowLabel::CustomDate2Count);
    return 0;
}

int TdmSMS::OpenExpiryList(int rangeCode)
{
    openDayMatchList(zdyadycent3, QStringLiteral("hydq"), rangeCode,
                     MainWindowLabel::ExpiryCount);
    return 0;
}

// Reopens the same dataset with the same condition as OpenExpiryList, but leaves the label alone
// and returns the count instead.
int TdmSMS::CountExpiryInRange(int rangeCode)
{
    return openDayMatchList(zdyadycent3, QStringLiteral("hydq"), rangeCode);
}

int TdmSMS::OpenPointsList(int points)
{
    // The test is strictly above, so a member with exactly that many points is left out.
    return openPointsList(QStringLiteral("hyjf > ?"), {points});
}

int TdmSMS::OpenPointsListBetween(int low, int high)
{
    // Both bounds are exclusive: low 100 and high 200 keep members with 101 to 199 points.
    return openPointsList(QStringLiteral("hyjf > ? AND hyjf < ?"), {low, high});
}

int TdmSMS::openPointsList(const QString &condition, const QVariantList &values)
{
    // The condition is pasted into the statement, so callers pass fixed text with ? marks and put
    // every value in values, in mark order.
    qryJiFenClient.open(QStringLiteral("SELECT * FROM Custom WHERE ") + condition, values);
    const int count = qryJiFenClient.recordCount();
    showLabel(MainWindowLabel::JiFenCount, QString::number(count));
    return count;
}

// A firstDate after lastDate gives an empty log.
void TdmSMS::OpenSendLogsBetween(const QDate &firstDate, const QDate &lastDate)
{
    // The last day counts whole: up to the start of the day after it.
    qrySendLog.open(QStringLiteral("SELECT * FROM sendlog WHERE sendtime >= ? AND sendtime < ?"),
                    {datetime::StoredDate(firstDate), datetime::StoredDayEnd(lastDate)});
}
