#pragma once

#include "data/money.h"
#include "data/schema/column_kind.h"
#include "data/schema/database_schema.h"

#include <QString>
#include <QVariant>

// How a stored value reads as text: the one place that grids, exports, receipts and every
// "field as text" read ask, so raw units never show (125000 reads "12.5").
QString FieldText(ColumnKind kind, const QVariant &stored);
// A value read raw from a table's column (a row read whole, a record of "SELECT *") as the
// grids show that column; the value's own text for a column the schema does not know.
QString ColumnFieldText(DatabaseFile file, const QString &table, const QString &column,
                        const QVariant &stored);

// Money from a money column (units of 1/10000); NULL and empty read as 0.
Money StoredMoney(const QVariant &stored);
// What to bind for a money column.
QVariant MoneyValue(Money amount);
// What to bind for a yes/no column.
QVariant YesNoValue(bool on);
// Yes/no from a stored value: any number other than 0 is yes.
bool StoredYesNo(const QVariant &stored);

// What to store for a text that a writer assigns to a column of this kind, converted the way
// the database converted texts: money and numbers are parsed, dates read in the process
// formats, yes/no from "True"/"False" or a number. An empty text stores NULL. Throws
// DatabaseError naming the column when the text does not fit the kind.
QVariant StoredFromText(ColumnKind kind, const QString &text, const QString &column);
