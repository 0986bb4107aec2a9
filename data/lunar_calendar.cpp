#include "data/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// One word a lunar year from 1990: bits 0-11 are months 1-12 (set: 30 days, else 29), the
// top four bits the leap month. A top value above 12 marks a 30-day leap month (number in
// its low three bits) whose regular month is one day shorter than its bit says.
constexpr std::array<std::uint16_t, 61> LunarYears = {
    0x5F52, 0x0E92, 0x0D26, 0x352E, 0x0A57, 0x8AD6, 0x035A, 0x06D5, 0x5B69, 0x0749,
    0x0693, 0x4A9B, 0x052B, 0x0A5B, 0x2AAE, 0x056A, 0x7DD5, 0x0BA4, 0x0B49, 0x5D53,
    0x0A95, 0x052D, 0x455D, 0x0AB5, 0x9BAA, 0x05D2, 0x0DA5, 0xEEAA, 0x0D4A, 0x0C95,
    0x4A9E, 0x0556, 0x0AB5, 0x2ADA, 0x06D2, 0x6765, 0x0725, 0x064B, 0x5657, 0x0CAB,
    0x055A, 0x356E, 0x0B69, 0xBF52, 0x0B52, 0x0B25, 0xED2B, 0x0A4B, 0x04AB, 0x52BB,
    0x05AD, 0x0B6A, 0x2DAA, 0x0D92, 0x7EA5, 0x0D25, 0x0A55, 0xDA5D, 0x04B6, 0x05B5,
    0x36D6,
};
constexpr int FirstLunarYear = 1990;
// Years whose leap month has 30 days although its number does not fit the top bits' mark
// (only months 5 to 7 do); their regular month of that number is one day shorter, as with
// the mark.
constexpr std::array<int, 1> LongLeapYearsBeyondMark = {2050};
// 1990-01-27, the first day of the first year of the table.
QDate tableStart()
{
    return QDate(1990, 1, 27);
}
constexpr qint64 TableDays = 22295;

const QString OutOfRange = QStringLiteral("输入越界");

QString numeral(int digit)
{
    static const QString numerals = QStringLiteral("零一二三四五六七八九十");
    return numerals.at(digit);
}

QString yearText(int year)
{
    QString text;
    for (QChar digit : QString::number(year))
        text += numeral(digit.digitValue());
    return text;
}

QString monthText(int month)
{
    if (month <= 10)
        return numeral(month);
    return numeral(10) + numeral(month - 10);
}

QString dayText(int day)
{
    if (day <= 10)
        return QStringLiteral("初") + numeral(day);
    const int tens = day / 10;
    const int units = day % 10;
    QString text = tens == 1 ? QString() : numeral(tens);
    text += numeral(10);
    if (units != 0)
        text += numeral(units);
    return text;
}

QString lunarText(int year, int month, bool leap, int day)
{
    return QStringLiteral("农历") + yearText(year) + u'年' + monthText(month) + u'月'
           + (leap ? QStringLiteral("(闰)") : QString()) + dayText(day);
}

} // namespace

std::optional<LunarDate> LunarDateOf(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    qint64 days = tableStart().daysTo(date);
    if (days < 0 || days > TableDays)
        return std::nullopt;
    for (std::size_t index = 0; index < LunarYears.size(); ++index) {
        const int word = LunarYears[index];
        const int top = word >> 12;
        const int year = FirstLunarYear + static_cast<int>(index);
        const bool longLeap = top > 12
                              || std::find(LongLeapYearsBeyondMark.begin(),
                                           LongLeapYearsBeyondMark.end(),
                                           year) != LongLeapYearsBeyondMark.end();
        const int leapMonth = top > 12 ? (top & 7) : top;
        for (int month = 1; month <= 12; ++month) {
            int length = (word >> (month - 1)) & 1 ? 30 : 29;
            if (longLeap && month == leapMonth)
                --length;
            if (days < length)
                return LunarDate{year, month, static_cast<int>(days) + 1, false};
            days -= length;
            if (month != leapMonth)
                continue;
            const int leapLength = longLeap ? 30 : 29;
            if (days < leapLength)
                return LunarDate{year, month, static_cast<int>(days) + 1, true};
            days -= leapLength;
        }
    }
    return std::nullopt;
}

QString LunarDateText(const QDate &date)
{
    const std::optional<LunarDate> lunar = LunarDateOf(date);
    if (!lunar)
        return OutOfRange;
    return lunarText(lunar->year, lunar->month, lunar->leap, lunar->day);
}
