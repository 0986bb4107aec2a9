/*
 * Tests member search against a real Custom table. Each test adds rows through addMember, builds a
 * MemberSearchCondition and runs it with found, which compares the set of khmc names returned. The
 * free-text checks cover literal matching of quotes, percent signs and underscores, money and
 * dates matched as displayed, and the excluded khmm column. The other tests cover the SQL and
 * bound values that AllTermsCondition produces, the per-card-kind sums of SumCardBalances within
 * one lid group, and the currencytext and datetext SQL functions that can be called on the client
 * connection.
 */
#include "data/member_search.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

class MemberSearchTest : public DatabaseFixture {
protected:
    // The base fixture must be set up before the module's databases are opened. Custom is then
    // emptied so that each expected name set holds only the rows the test itself adds.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
    }

    // khmc always receives the name. lid defaults to 1 unless the caller passes one, so rows fall
    // into the group that OpenClientsOfGroup(1) reads; the card-totals test passes lid 2 to keep
    // one row out.
    void addMember(const QString &name, std::vector<std::pair<QString, QVariant>> columns = {})
    {
        columns.emplace_back(QStringLiteral("khmc"), name);
        const bool grouped = std::any_of(columns.begin(), columns.end(),
                                         [](const auto &column) { return column.first == "lid"; });
        if (!grouped)
            columns.emplace_back(QStringLiteral("lid"), 1);
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), columns);
    }

    // The condition's sql follows "WHERE " and its values are bound by OpenClientsWhere. Names are
    // gathered into a set, so row order and repeated names do not affect the comparison.
    QSet<QString> found(const MemberSearchCondition &condition)
    {
        m_module->OpenClientsWhere(QStringLiteral("WHERE ") + condition.sql, condition.values);
        QSet<QString> names;
        for (int row = 0; row < m_module->qryClient.recordCount(); ++row)
            names.insert(m_module->qryClient.value(row, QStringLiteral("khmc")).toString());
        return names;
    }
};

// "138" matches inside sj, sj2, dh and hykh but not 13900000000. "50%" finds 打50%折 but not 500元,
// and "a_b" finds a_b but not axb, so % and _ are matched as plain characters. A stored 120 is
// found by "120", but not by its unit count 1200000.
TEST_F(MemberSearchTest, FreeTextMatchesEveryColumnAsItReadsAndLiterally)
{
    addMember(QStringLiteral("手机"), {{QStringLiteral("sj"), QStringLiteral("13800001111")}});
    addMember(QStringLiteral("手机2"), {{QStringLiteral("sj2"), QStringLiteral("15013800000")}});
    addMember(QStringLiteral("电话"), {{QStringLiteral("dh"), QStringLiteral("010-1386666")}});
    addMember(QStringLiteral("卡号"), {{QStringLiteral("hykh"), QStringLiteral("HY138")}});
    addMember(QStringLiteral("O'Brien"), {{QStringLiteral("sj"), QStringLiteral("13900000000")}});
    addMember(QStringLiteral("折扣"), {{QStringLiteral("bz"), QStringLiteral("打50%折")}});
    addMember(QStringLiteral("五百"), {{QStringLiteral("bz"), QStringLiteral("500元")}});
    addMember(QStringLiteral("a_b"));
    addMember(QStringLiteral("axb"));
    addMember(QStringLiteral("储值"), {{QStringLiteral("knje"), MoneyValue(Money::fromWhole(120))}});
    addMember(QStringLiteral("半元"), {{QStringLiteral("knje"), MoneyValue(Money::parse(u"12.5"))}});
    addMember(QStringLiteral("生日"), {{QStringLiteral("sr"), QStringLiteral("2024-05-01 00:00:00")},
                                     {QStringLiteral("khmm"), QStringLiteral("secret-word")}});
    addMember(QStringLiteral("积分"), {{QStringLiteral("hyjf"), 7788}});

    const struct {
        const char16_t *text;
        QSet<QString> expected;
    } cases[] = {
        {u"138", {QStringLiteral("手机"), QStringLiteral("手机2"), QStringLiteral("电话"),
                  QStringLiteral("卡号")}},
        {u"O'Brien", {QStringLiteral("O'Brien")}},
        {u"50%", {QStringLiteral("折扣")}},
        {u"a_b", {QStringLiteral("a_b")}},
        // Money by its Currency text, never by its stored units.
        {u"120", {QStringLiteral("储值")}},
        {u"12.5", {QStringLiteral("半元")}},
        {u"1200000", {}},
        // Dates as shown: a date alone has no midnight time.
        {u"2024-05-01", {QStringLiteral("生日")}},
        {u"00:00:00", {}},
        {u"7788", {QStringLiteral("积分")}},
        // A password is never searched.
        {u"secret-word", {}},
    };
    for (const auto &each : cases) {
        const QString text = QString::fromUtf16(each.text);
        // Each failure message carries the searched text, because several cases share one loop.
        EXPECT_EQ(found(FreeTextCondition(text)), each.expected) << qPrintable(text);
    }
    // The column list has exactly 35 entries, and khmm, which holds the password in this test, is
    // not one of them.
    EXPECT_EQ(FreeTextSearchColumns().size(), 35);
    EXPECT_FALSE(FreeTextSearchColumns().contains(QStringLiteral("khmm")));
}

// Terms become "(column LIKE ? ESCAPE '\')" joined by AND in the order given, and each value is
// wrapped as %value%. Only 张三 has both 张 in khmc and 男 in xb. A date alone finds the ctime
// 2025-03-04 09:30:00 by substring.
TEST_F(MemberSearchTest, AllTermsAreJoinedInOrderAndMustAllMatch)
{
    addMember(QStringLiteral("张三"), {{QStringLiteral("xb"), QStringLiteral("男")}});
    addMember(QStringLiteral("张四"), {{QStringLiteral("xb"), QStringLiteral("女")}});
    addMember(QStringLiteral("李三"), {{QStringLiteral("xb"), QStringLiteral("男")}});
    addMember(QStringLiteral("张五"), {{QStringLiteral("ctime"), QStringLiteral("2025-03-04 09:30:00")}});

    const MemberSearchCondition condition = AllTermsCondition(
        {{QStringLiteral("khmc"), QStringLiteral("张")}, {QStringLiteral("xb"), QStringLiteral("男")}});
    EXPECT_EQ(condition.sql,
              QStringLiteral("(khmc LIKE ? ESCAPE '\\') AND (xb LIKE ? ESCAPE '\\')"));
    EXPECT_EQ(condition.values, (QVariantList{QStringLiteral("%张%"), QStringLiteral("%男%")}));
    EXPECT_EQ(found(condition), QSet<QString>{QStringLiteral("张三")});
    EXPECT_EQ(found(AllTermsCondition({{QStringLiteral("ctime"), QStringLiteral("2025-03-04")}})),
              QSet<QString>{QStringLiteral("张五")});
    // An empty term list gives an empty sql string, so there is no condition text at all.
    EXPECT_TRUE(AllTermsCondition({}).sql.isEmpty());
}

// Group 1 holds 8 + 120 + 0.5 = 128.5, split into 8 for 计次卡, 120 for 储值卡 and 0.5 in others for
// 折扣卡. 无卡 adds nothing, and the 1000 in lid 2 is left out. Comparing toText keeps the check exact.
TEST_F(MemberSearchTest, CardTotalsAddEveryBalanceExactlyByCardKind)
{
    const auto balance = [](const char16_t *text) { return MoneyValue(Money::parse(text)); };
    addMember(QStringLiteral("计次"), {{QStringLiteral("klx"), QStringLiteral("计次卡")},
                                     {QStringLiteral("knje"), balance(u"8")}});
    addMember(QStringLiteral("储值"), {{QStringLiteral("klx"), QStringLiteral("储值卡")},
                                     {QStringLiteral("knje"), balance(u"120")}});
    addMember(QStringLiteral("折扣"), {{QStringLiteral("klx"), QStringLiteral("折扣卡")},
                                     {QStringLiteral("knje"), balance(u"0.5")}});
    addMember(QStringLiteral("无卡"));
    addMember(QStringLiteral("别组"), {{QStringLiteral("klx"), QStringLiteral("储值卡")},
                                     {QStringLiteral("knje"), balance(u"1000")},
                                     {QStringLiteral("lid"), 2}});

    m_module->OpenClientsOfGroup(1);
    const CardTotals totals = SumCardBalances(m_module->qryClient);
    EXPECT_EQ(totals.total.toText(), QStringLiteral("128.5"));
    EXPECT_EQ(totals.countCards.toText(), QStringLiteral("8"));
    EXPECT_EQ(totals.storedValueCards.toText(), QStringLiteral("120"));
    EXPECT_EQ(totals.others.toText(), QStringLiteral("0.5"));
}

// currencytext turns a Money value into its text, passes the non-money "abc" through unchanged and
// keeps null as null. datetext drops only a midnight 00:00:00 and keeps any other time.
TEST_F(MemberSearchTest, TextFunctionsReadMoneyAndDatesAsShown)
{
    const struct {
        const char *function;
        QVariant argument;
        QVariant text;
    } cases[] = {
        {"currencytext", MoneyValue(Money::fromWhole(120)), QStringLiteral("120")},
        {"currencytext", MoneyValue(Money::parse(u"-0.0001")), QStringLiteral("-0.0001")},
        {"currencytext", QVariant(), QVariant()},
        {"currencytext", QStringLiteral("abc"), QStringLiteral("abc")},
        {"datetext", QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("2024-05-01")},
        {"datetext", QStringLiteral("2024-05-01 10:20:30"), QStringLiteral("2024-05-01 10:20:30")},
        {"datetext", QVariant(), QVariant()},
    };
    for (const auto &each : cases) {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT %1(?)").arg(each.function),
                                       {each.argument});
        ASSERT_TRUE(query.next());
        // Null is checked on its own, because a null value and an empty string both give "" from
        // toString.
        EXPECT_EQ(query.value(0).isNull(), each.text.isNull()) << each.function;
        EXPECT_EQ(query.value(0).toString(), each.text.toString()) << each.function;
    }
    // Money's own text for any amount, the extremes included.
    for (const qint64 units : {qint64(0), qint64(1), qint64(-1), qint64(10), qint64(10000),
                               qint64(-10000), qint64(1200000), qint64(125000), qint64(-1234567),
                               qint64(99990), std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min()}) {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT currencytext(?)"), {units});
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), Money::fromUnits(units).toText()) << units;
    }
}
