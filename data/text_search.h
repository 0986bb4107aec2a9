#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// A WHERE condition with its values bound to the "?" marks in order.
struct TextSearchCondition {
    QString sql;
    QVariantList values;
};

// "(column LIKE ? ESCAPE '\')" for a column of a table of the main file: money reads as its
// Currency text and dates as shown, so a search matches what the grids show.
QString ContainsTerm(const QString &table, const QString &column);
// The bound pattern of ContainsTerm: the text anywhere, literally (quotes, "%" and "_" match
// themselves).
QVariant ContainsPattern(const QString &text);

// "(... OR ...)": the text found anywhere in any of the columns, in their order.
TextSearchCondition AnyColumnContains(const QString &table, const QStringList &columns,
                                      const QString &text);
