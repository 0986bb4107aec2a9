#include "data/custom_field_columns.h"

const QStringList CustomFieldColumns = {
    QStringLiteral("khlx"), QStringLiteral("ly"), QStringLiteral("zdysj"),
    QStringLiteral("zdysj1"), QStringLiteral("zdysj2"), QStringLiteral("zdysj3"),
    QStringLiteral("hy"), QStringLiteral("sfz"), QStringLiteral("ywy"),
    QStringLiteral("zw"), QStringLiteral("ch"), QStringLiteral("gjz"),
};

QString CustomFieldColumnOfId(int id)
{
    return CustomFieldColumns.value(id - 1);
}
