#pragma once

#include <QString>
#include <QStringList>

// The twelve custom fields of table zdy: field ID n (1 to 12) is kept in the Custom column
// at position n - 1 of this list; zdy.mc is only its display name.
extern const QStringList CustomFieldColumns;

inline constexpr int CustomFieldCount = 12;

// The Custom column of custom field zdy.ID; empty for an ID outside 1 to 12.
QString CustomFieldColumnOfId(int id);
