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

QString CustomFieldColumnOfId(int fieldId)
{
    if (fieldId < 1 || fieldId > CustomFieldColumns.size())
        return QString();
    return CustomFieldColumns.at(fieldId - 1);
}

QString CustomFieldColumn(const QSqlDatabase &database, const QString &fieldName)
{
    try {
        // By ID, not by the row's place: rows may be stored in any order.
        QSqlQuery query = RunStatement(
            database,
            QStringLiteral("SELECT ID FROM zdy WHERE trim(mc) = trim(?) COLLATE NOCASE "
                           "ORDER BY ID LIMIT 1"),
            {fieldName});
        return query.next() ? CustomFieldColumnOfId(query.value(0).toInt()) : QString();
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "CustomFieldColumn" << error.message();
        return QString();
    }
}
