#pragma once

#include <QString>

// Province and city of a telephone number from table zphone of "Assist.dll", or "本地座机"
// for short numbers and numbers the table lacks. Empty when the database fails.
QString PhoneAreaName(const QString &number);
