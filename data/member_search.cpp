/*
 * Builds WHERE conditions over the Custom table for the member lookups and sums card balances.
 * Column-list lookups hand their list to AnyColumnContains. AllTermsCondition joins one
 * ContainsTerm per pair and binds one ContainsPattern per pair. SumCardBalances wraps the
 * dataset's own statement and values in a grouped sum, so the totals cover exactly the rows that
 * list shows.
 */
#include "data/member_search.h"

#include "core/gbk_text.h"
#include "data/dataset.h"
#include "data/schema/database_schema.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/text_search.h"

namespace {

const QString Members = QStringLiteral("Custom");

} // namespace

const QStringList &FreeTextSearchColumns()
{
    // The order of this list is the order in which the columns are joined into the condition.
    static const QStringList columns = {
        QStringLiteral("khmc"),    QStringLiteral("gjz"),     QStringLiteral("txdz"),
        QStringLiteral("dh"),      QStringLiteral("qq"),      QStringLiteral("email"),
        QStringLiteral("zy"),      QStringLiteral("hy"),      QStringLiteral("khlx"),
        QStringLiteral("ly"),      QStringLiteral("bz"),      QStringLiteral("ywy"),
        QStringLiteral("hykh"),    QStringLiteral("sr"),      QStringLiteral("xb"),
        QStringLiteral("sfz"),     QStringLiteral("hydq"),    QStringLiteral("ctime"),
        QStringLiteral("jsr"),     QStringLiteral("ch"),      QStringLiteral("zw"),
        QStringLiteral("sj2"),     QStringLiteral("sj"),      QStringLiteral("jm"),
        QStringLiteral("gsmc"),    QStringLiteral("khxj"),    QStringLiteral("hyjf"),
        QStringLiteral("knje"),    QStringLiteral("zdysj"),   QStringLiteral("zdysj1"),
        QStringLiteral("zdysj2"),  QStringLiteral("zdysj3"),  QStringLiteral("lidtext"),
        QStringLiteral("klx"),     QStringLiteral("kmc"),
    };
    return columns;
}

MemberSearchCondition FreeTextCondition(const QString &text)
{
    return AnyColumnContains(Members, FreeTextSearchColumns(), text);
}

MemberSearchCondition DeskLookupCondition(const QString &text)
{
    QStringList columns{QStringLiteral("hykh"), QStringLiteral("gjz"),  QStringLiteral("txdz"),
                        QStringLiteral("email"), QStringLiteral("khmc"), QStringLiteral("sfz"),
                        QStringLiteral("gsmc"), QStringLiteral("jm")};
    // The length is counted in encoded bytes. Eleven ASCII digits, such as "13800000000", give 11
    // bytes and add the mobile column. A text with multibyte characters needs fewer characters to
    // reach 11.
    if (EncodeGb18030(text).size() == 11)
        columns << QStringLiteral("sj");
    return AnyColumnContains(Members, columns, text);
}

MemberSearchCondition RechargeLookupCondition(const QString &text)
{
    QStringList columns{QStringLiteral("hykh"), QStringLiteral("gjz"), QStringLiteral("khmc"),
                        QStringLiteral("sj2"),  QStringLiteral("gsmc"), QStringLiteral("jm")};
    // Unlike the counter's lookup, this counts characters, not bytes, and it adds both sj and dh.
    if (text.size() == 11)
        columns << QStringLiteral("sj") << QStringLiteral("dh");
    return AnyColumnContains(Members, columns, text);
}

MemberSearchCondition AllTermsCondition(const std::vector<std::pair<QString, QString>> &terms)
{
    MemberSearchCondition condition;
    QStringList parts;
    // Each pair adds one term and one bound value in the same order, so every "?" meets its own
    // pattern.
    for (const auto &[column, text] : terms) {
        parts << ContainsTerm(Members, column);
        condition.values << ContainsPattern(text);
    }
    // With no pairs, both the SQL and the values stay empty.
    condition.sql = parts.join(QStringLiteral(" AND "));
    return condition;
}

CardTotals SumCardBalances(const TDataset &members)
{
    CardTotals totals;
    // Without a live connection, every total stays zero.
    if (!members.connection() || !members.connection()->connected())
        return totals;
    // SQLite adds integers exactly (and fails on an overflow rather than rounding).
    QSqlQuery query = RunStatement(
        members.connection()->database(),
        QStringLiteral("SELECT klx, SUM(knje) FROM (%1) GROUP BY klx").arg(members.sql()),
        members.values());
    while (query.next()) {
        // Column 1 is SUM(knje) for the group, and column 0 is its card kind.
        const Money sum = StoredMoney(query.value(1));
        const QString kind = query.value(0).toString();
        totals.total += sum;
        // Kinds are compared exactly. A null or unknown kind goes to others, and every group also
        // adds to total.
        if (kind == QStringLiteral("计次卡"))
            totals.countCards += sum;
        else if (kind == QStringLiteral("储值卡"))
            totals.storedValueCards += sum;
        else
            totals.others += sum;
    }
    return totals;
}
