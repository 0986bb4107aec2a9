#pragma once

#include <QString>
#include <QStringList>

// The owner numbers and texts of the OtherPara row, by column, and their in-memory copies in
// AccountSettings that the daily sends read.

// The seventeen text columns that the reminder dialogs edit.
bool IsGreetingTemplateColumn(const QString &column);
// The six number columns; each keeps a list of one number per line.
bool IsGreetingNumberColumn(const QString &column);
// A number text cut into one entry per line; a last line break adds no entry.
QStringList GreetingNumberLines(const QString &text);
// The in-memory copy of a column; empty for any other name.
QString GreetingTemplate(const QString &column);
// Sets the in-memory copy (and for a number column its list); other names are ignored.
void SetGreetingTemplate(const QString &column, const QString &text);
