/*
 * Checks that FixProcessFormats forces a dot decimal point over a comma-decimal default locale,
 * and that money, date and date-time texts then read and print in one fixed form.
 */
#include "core/datetime_text.h"
#include "data/money.h"
#include "data/process_formats.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(ProcessFormats, HoldUnderACommaDecimalLocale)
{
    // A comma-decimal locale is installed first, and the assert proves the starting state that the
    // fix must override.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    FixProcessFormats();

    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(Money::parse(u"12.50").toFixed(2), QStringLiteral("12.50"));
    // After the fix a comma is no decimal separator for money, so this text is refused.
    EXPECT_FALSE(Money::tryParse(u"12,50"));
    EXPECT_EQ(datetime::DateText(QDate(2026, 12, 12)), QStringLiteral("2026-12-12"));
    EXPECT_EQ(QString::asprintf("%.2f", 12.5), QStringLiteral("12.50"));
}

TEST(DateTimeText, FollowsTheProcessFormats)
{
    const QDate day(2026, 3, 7);
    EXPECT_EQ(datetime::DateTimeText(QDateTime(day, QTime(8, 5, 9))),
              QStringLiteral("2026-03-07 08:05:09"));
    // DateTimeText drops a midnight time while StoredDateTime keeps it; the day end of 28 February
    // 2026 is the midnight that starts 1 March.
    EXPECT_EQ(datetime::DateTimeText(QDateTime(day, QTime(0, 0))), QStringLiteral("2026-03-07"));
    EXPECT_EQ(datetime::StoredDateTime(QDateTime(day, QTime(0, 0))),
              QStringLiteral("2026-03-07 00:00:00"));
    EXPECT_EQ(datetime::StoredDayEnd(QDate(2026, 2, 28)), QStringLiteral("2026-03-01 00:00:00"));

    EXPECT_EQ(datetime::ParseDateTime(QStringLiteral("2026-03-07 08:05:09")),
              QDateTime(day, QTime(8, 5, 9)));
    EXPECT_EQ(datetime::ParseDateTime(QStringLiteral("2026-03-07")), QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(datetime::ParseDate(QStringLiteral("2026-3-7")), day);
    EXPECT_FALSE(datetime::ParseDateTime(QStringLiteral("2026-13-01")));
    EXPECT_FALSE(datetime::ParseDateTime(QStringLiteral("yesterday")));
}

} // namespace
