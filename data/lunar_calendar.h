#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A day of the Chinese lunar calendar.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    // The day lies in the leap month that follows the regular month of that number.
    bool leap = false;
};

// The lunar date of a day from 1990-01-27 to 2051-02-10; nothing outside the table.
std::optional<LunarDate> LunarDateOf(const QDate &date);

// The Chinese lunar date of a day from 1990-01-27 to 2051-02-10, as the status bar shows it:
// "农历二零二六年一月初一", with "(闰)" after the month of a leap month. Days outside the
// table give "输入越界".
QString LunarDateText(const QDate &date);
