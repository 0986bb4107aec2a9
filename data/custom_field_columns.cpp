/*
 * Maps the twelve custom fields of zdy to fixed storage columns. An ID from 1 to 12 indexes
 * CustomFieldColumns, and a display name becomes its ID through a lookup in zdy. Database errors
 * during that lookup are logged and reported as an empty result.
 */
#include "data/custom_field_columns.h"

#include "data/database_error.h"
#include "data/sql_statement.h"

#include <QDebug>

const QStringList CustomFieldColumns = {
    QStringLiteral("khlx"),   QStringLiteral("ly"),     QStringLiteral("zdysj"),
    QStringLiteral("zdysj1"), QStringLiteral("zdysj2"), QStringLiteral("zdysj3"),
    QStringLiteral("hy"),     QStringLiteral("sfz"),    QStringLiteral("ywy"),
    QStringLiteral("zw"),     QStringLiteral("ch"),     QStringLiteral("gjz"),
};

// These are in the same order as CustomFieldColumns: the caption at index n belongs to field ID n
// + 1.
const QStringList DefaultCustomFieldCaptions = {
    QStringLiteral("会员类型"), QStringLiteral("会员来源"),    QStringLiteral("自定义时间"),
    QStringLiteral("自定义时间1"), QStringLiteral("自定义时间2"), QStringLiteral("自定义时间3"),
    QStringLiteral("客户行业"), QStringLiteral("身份证"),      QStringLiteral("业务员"),
    QStringLiteral("职位"),     QStringLiteral("称呼"),        QStringLiteral("关键字"),
};

QString CustomFieldColumnOfId(int fieldId)
{
    // ID 1 maps to khlx and ID 12 to gjz, while 0, negatives and 13 or more give empty.
    if (fieldId < 1 || fieldId > CustomFieldColumns.size())
        return QString();
    return CustomFieldColumns.at(fieldId - 1);
}

QString CustomFieldColumn(const QSqlDatabase &database, const QString &fieldName)
{
    // Both sides are trimmed and NOCASE folds only ASCII letters, so " Abc" finds a row named "abc
    // ". With duplicates, the lowest ID wins.
    try {
        // By ID, not by the row's place: rows may be stored in any order.
        QSqlQuery query = RunStatement(
            database,
            QStringLiteral("SELECT ID FROM zdy WHERE trim(mc) = trim(?) COLLATE NOCASE "
                           "ORDER BY ID LIMIT 1"),
            {fieldName});
        // A row found with an ID outside 1 to 12 still gives empty.
        return query.next() ? CustomFieldColumnOfId(query.value(0).toInt()) : QString();
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "CustomFieldColumn" << error.message();
        return QString();
    }
}
