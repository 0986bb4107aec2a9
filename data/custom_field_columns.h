#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The twelve custom fields of table zdy: field ID n (1 to 12) is stored in the Custom
// column at position n - 1 of this list.
extern const QStringList CustomFieldColumns;
// Their captions as a new account has them and the editor's reset writes them back.
extern const QStringList DefaultCustomFieldCaptions;

// The Custom column of custom field ID `fieldId`; empty outside 1 to 12.
QString CustomFieldColumnOfId(int fieldId);

// The Custom column of the custom field with that display name (trimmed, without case);
// empty when zdy has no such field or cannot be read.
QString CustomFieldColumn(const QSqlDatabase &database, const QString &fieldName);
