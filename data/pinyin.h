#pragma once

#include <QString>

// Search initials of a name: every first-level GB2312 character becomes the capital letter
// its pinyin begins with; ASCII stays as it is; every other character gives nothing.
// "张三ab1" gives "ZSab1".
QString PinyinInitials(const QString &text);
