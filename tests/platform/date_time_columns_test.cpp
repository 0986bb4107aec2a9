/*
 * Checks IsDateTimeText, which accepts only a whole text that is a date followed by a time.
 */
#include "platform/vcl/date_time_columns.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, TellsDatesWithTimesFromOtherTexts)
{
    // Seconds, slashes and a T separator are allowed; a date or a time alone, plain digits and
    // text before the date are not.
    const struct {
        const char *text;
        bool dateTime;
    } cases[] = {{"2026-12-14 23:58:58", true}, {"2026-12-14 08:00", true},
                 {"2026/1/4 8:05", true},       {"2026-12-14T08:00:00", true},
                 {"2026-12-14", false},         {"23:58:58", false},
                 {"13800138000", false},        {"", false},
                 {"备注 2026-12-14 08:00", false}};
    for (const auto &test : cases)
        EXPECT_EQ(IsDateTimeText(QString::fromUtf8(test.text)), test.dateTime) << test.text;
}

} // namespace
