/*
 * Builds SQL LIKE conditions that find a text anywhere in chosen columns of a table of the main
 * file. Each column gets its own term from ContainsTerm. A column the schema marks as money or
 * date-time is first wrapped in a formatting function. Every term binds the same escaped pattern
 * from ContainsPattern, one value per "?" in order.
 */
#include "data/text_search.h"

#include "data/schema/database_schema.h"
#include "data/sql_statement.h"

namespace {

// A column the schema marks as money or date-time is compared through currencytext or datetext. A
// column of any other kind, or one the schema doesn't know (an empty optional matches neither
// case), is compared as stored.
QString matchedText(const QString &table, const QString &column)
{
    const std::optional<ColumnKind> kind = ColumnKindOf(DatabaseFile::Main, table, column);
    if (kind == ColumnKind::Money)
        return QStringLiteral("currencytext(%1)").arg(column);
    if (kind == ColumnKind::DateTime)
        return QStringLiteral("datetext(%1)").arg(column);
    return column;
}

} // namespace

QString ContainsTerm(const QString &table, const QString &column)
{
    return QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(matchedText(table, column));
}

QVariant ContainsPattern(const QString &text)
{
    // A "%" on each side lets the escaped text sit anywhere in the value.
    return QStringLiteral("%") + EscapeLike(text) + QStringLiteral("%");
}

TextSearchCondition AnyColumnContains(const QString &table, const QStringList &columns,
                                      const QString &text)
{
    TextSearchCondition condition;
    QStringList terms;
    const QVariant pattern = ContainsPattern(text);
    for (const QString &column : columns) {
        terms << ContainsTerm(table, column);
        // One pattern per term keeps the values in step with the "?" marks. An empty column list
        // yields "()" and no values.
        condition.values << pattern;
    }
    condition.sql = u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    return condition;
}
