/*
 * Lists the goods whose name, number, bar code or initials contain the search text, using one
 * escaped LIKE pattern for all four columns, and formats the count label's text.
 */
#include "sales/goods_search.h"

#include "data/dataset.h"
#include "data/sql_statement.h"

int SearchGoods(TDataset &goods, const QString &text)
{
    // The escaped text is wrapped in '%' on both sides, so it matches anywhere in a column; the
    // SQL's ESCAPE '\' makes a backslash the escape character.
    const QString pattern = u'%' + EscapeLike(text) + u'%';
    goods.open(QStringLiteral("SELECT * FROM spxx WHERE ((spmc LIKE ? ESCAPE '\\' OR "
                              "sbh LIKE ? ESCAPE '\\' OR txm LIKE ? ESCAPE '\\' OR "
                              "jm LIKE ? ESCAPE '\\'))"),
               {pattern, pattern, pattern, pattern});
    return goods.recordCount();
}

QString GoodsCountText(int count)
{
    return QStringLiteral("共有 %1 条。;").arg(count);
}
