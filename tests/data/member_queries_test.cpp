/*
 * Exercises the data module's member queries: search, grid listing, birthday and expiry ranges,
 * points bounds, custom-date notices, and the points writer and history. SetUp empties members and
 * groups, then builds 总店 with child 分店 plus a second root group 别处. addMember and addDated insert
 * straight into Custom. names collects the khmc values of whatever dataset a query filled, so
 * results are compared as sets, regardless of order. Date-based tests set m_clock before each
 * call, and several checks also read the count a call returns and the main-window label it sets.
 */
#include "app/TFmMain.h"
#include "core/datetime_text.h"
#include "core/main_window_services.h"
#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"

#include <QSet>

class MemberQueriesTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
        m_module->ExecSql(QStringLiteral("DELETE FROM Customergroup"));
        m_parent = m_module->AddClientGroup(0, QStringLiteral("总店"));
        m_child = m_module->AddClientGroup(m_parent, QStringLiteral("分店"));
        m_other = m_module->AddClientGroup(0, QStringLiteral("别处"));
    }

    void addMember(int group, const QString &name, const QString &company = QString(),
                   const QString &note = QString())
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("lid"), group},
                   {QStringLiteral("khmc"), name},
                   {QStringLiteral("gsmc"), company},
                   {QStringLiteral("bz"), note}});
    }
    // Files every dated member under 总店, stores the date in the named column through
    // datetime::StoredDate and puts points in hyjf.
    void addDated(const QString &name, const QString &column, const QDate &date, int points = 0)
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("lid"), m_parent},
                   {QStringLiteral("khmc"), name},
                   {column, datetime::StoredDate(date)},
                   {QStringLiteral("hyjf"), points}});
    }
    QSet<QString> names(TDataset &dataset)
    {
        // A set, so duplicate names would collapse; every test uses distinct names.
        QSet<QString> found;
        for (int row = 0; row < dataset.recordCount(); ++row)
            found.insert(dataset.value(row, QStringLiteral("khmc")).toString());
        return found;
    }

    int m_parent = 0;
    int m_child = 0;
    int m_other = 0;
};

TEST_F(MemberQueriesTest, SearchTakesTheGroupBelowAndBindsTheTextsLiterally)
{
    addMember(m_parent, QStringLiteral("张三"), QStringLiteral("甲公司"));
    addMember(m_child, QStringLiteral("李四"), QStringLiteral("乙公司"),
              QStringLiteral("老客户"));
    addMember(m_other, QStringLiteral("张五"), QStringLiteral("甲公司"));
    addMember(m_child, QStringLiteral("O'Brien"), QStringLiteral("100%_纯"));
    addMember(m_child, QStringLiteral("Ox"), QStringLiteral("100a纯"));
    // lid 4242 matches no group, so this member is missing from every search, the root one
    // included.
    addMember(4242, QStringLiteral("张无组"));
    // A parent chain that loops ends inside the search.
    m_module->ExecSql(QStringLiteral("UPDATE Customergroup SET FatherID = ? WHERE ID = ?"),
                      {m_child, m_parent});

    const auto texts = [](QString name, QString company, QString note = QString()) {
        ClientSearchTexts search;
        search.khmc = std::move(name);
        search.gsmc = std::move(company);
        search.bz = std::move(note);
        return search;
    };
    // Worked cases: '0_' finds nothing, though Ox's 100a纯 would match if '_' were a LIKE wildcard.
    // '%_' finds only O'Brien's 100%_纯, and the quote in O'Brien is matched without breaking the
    // statement. Searching 总店 also covers 分店 below it.
    const struct {
        const char *what;
        int group;
        ClientSearchTexts texts;
        // When set, a member matching any one non-empty text is found, and with no text at all
        // nothing is; when clear, every non-empty text must match.
        bool anyField;
        QSet<QString> expected;
    } cases[] = {
        {"flag set, no text", m_parent, {}, true, {}},
        {"flag clear, no text", m_parent, {}, false,
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("O'Brien"),
          QStringLiteral("Ox")}},
        {"root: every member that has a group", 0, texts(QStringLiteral("张"), {}), false,
         {QStringLiteral("张三"), QStringLiteral("张五")}},
        {"both texts must match", m_parent, texts(QStringLiteral("张"), QStringLiteral("乙")),
         false, {}},
        {"any text may match, parent and subgroup", m_parent,
         texts(QStringLiteral("张"), QStringLiteral("乙")), true,
         {QStringLiteral("张三"), QStringLiteral("李四")}},
        {"texts apply to the subgroup too", m_child, texts({}, {}, QStringLiteral("老")), false,
         {QStringLiteral("李四")}},
        {"quote", m_parent, texts(QStringLiteral("'"), {}), false, {QStringLiteral("O'Brien")}},
        {"percent and underscore", m_parent, texts({}, QStringLiteral("%_")), false,
         {QStringLiteral("O'Brien")}},
        {"underscore alone", m_parent, texts({}, QStringLiteral("0_")), false, {}},
        {"Chinese", m_other, texts({}, QStringLiteral("甲公")), true, {QStringLiteral("张五")}},
    };
    for (const auto &example : cases) {
        // The returned count equals the number of rows SearchClients leaves in qryClient.
        const int found = m_module->SearchClients(example.group, example.texts, example.anyField);
        EXPECT_EQ(names(m_module->qryClient), example.expected) << example.what;
        EXPECT_EQ(found, example.expected.size()) << example.what;
    }
    m_module->SearchClients(m_child, texts(QStringLiteral("李"), {}), false);
    // Search rows also carry groupName, the name of the member's group.
    EXPECT_EQ(m_module->qryClient.value(QStringLiteral("groupName")).toString(),
              QStringLiteral("分店"));
}

TEST_F(MemberQueriesTest, GridQueriesOfOneGroupAndOfOurOwnClause)
{
    addMember(m_parent, QStringLiteral("甲"));
    addMember(m_child, QStringLiteral("乙"));
    addMember(0, QStringLiteral("丙"));
    // Only members filed directly under the group, not those of its subgroup 分店.
    m_module->OpenClientsOfGroup(m_parent);
    EXPECT_EQ(names(m_module->qryClient), QSet<QString>{QStringLiteral("甲")});
    // Group 0 lists members of every group but not 丙, whose lid is 0.
    m_module->OpenClientsOfGroup(0);
    EXPECT_EQ(names(m_module->qryClient),
              (QSet<QString>{QStringLiteral("甲"), QStringLiteral("乙")}));
    // OpenAllClients takes every row, 丙 included.
    m_module->OpenAllClients();
    EXPECT_EQ(m_module->qryClient.recordCount(), 3);
    // The caller's clause, starting with WHERE, goes after the query's selection and the values
    // are bound to its placeholders.
    m_module->OpenClientsWhere(QStringLiteral("WHERE khmc = ? ORDER BY ID"),
                               {QStringLiteral("乙")});
    EXPECT_EQ(names(m_module->qryClient), QSet<QString>{QStringLiteral("乙")});
}

TEST_F(MemberQueriesTest, RangeListsCrossTheYearAndLeapDaysComeOnlyInLeapYears)
{
    addDated(QStringLiteral("12-30"), QStringLiteral("sr"), QDate(1990, 12, 30));
    addDated(QStringLiteral("12-31"), QStringLiteral("sr"), QDate(1985, 12, 31));
    addDated(QStringLiteral("01-01"), QStringLiteral("sr"), QDate(2001, 1, 1));
    addDated(QStringLiteral("01-02"), QStringLiteral("sr"), QDate(2001, 1, 2));
    addDated(QStringLiteral("02-29"), QStringLiteral("sr"), QDate(1996, 2, 29));
    addDated(QStringLiteral("到期"), QStringLiteral("hydq"), QDate(2027, 1, 1));

    m_clock.set(QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    // From 2026-12-30, range code 1 takes 12-30, 12-31 and 01-01 but not 01-02, so the range
    // crosses into the next year by month and day only.
    EXPECT_EQ(m_module->OpenBirthdayList(1), 3);
    EXPECT_EQ(names(m_module->qryBirthday),
              (QSet<QString>{QStringLiteral("12-30"), QStringLiteral("12-31"),
                             QStringLiteral("01-01")}));
    // The list also sets the birthday count label.
    EXPECT_EQ(m_module->labelText(MainWindowLabel::BirthdayCount), QStringLiteral("3"));
    for (int code : {0, 5})
        EXPECT_EQ(m_module->OpenBirthdayList(code), 1) << code;
    // The expiry date 2027-01-01 falls in range 1 from 2026-12-30, and zdyadycent3 holds that row;
    // range 0 finds none.
    EXPECT_EQ(m_module->CountExpiryInRange(1), 1);
    EXPECT_EQ(m_module->zdyadycent3.recordCount(), 1);
    EXPECT_EQ(m_module->CountExpiryInRange(0), 0);
    // The main window's service of that name counts through the data module.
    dmSMS = m_module.get();
    {
        // dmSMS points at the fixture's module only around this window. While the window exists,
        // Services() answers through the module; once it is destroyed, the same call gives 0.
        TFmMain window;
        EXPECT_EQ(Services().CountExpiryInRange(1), 1);
    }
    EXPECT_EQ(Services().CountExpiryInRange(1), 0);
    dmSMS = nullptr;

    m_clock.set(QDateTime(QDate(2028, 2, 28), QTime(9, 0)));
    // 2028 is a leap year, so from Feb 28 range 1 reaches Feb 29 and finds the 1996-02-29
    // birthday.
    EXPECT_EQ(m_module->OpenBirthdayList(1), 1);
    m_clock.set(QDateTime(QDate(2027, 2, 28), QTime(9, 0)));
    // 2027 has no Feb 29: range 4 from Feb 28 finds nothing, and March 1 does not take the
    // leap-day birthday either.
    EXPECT_EQ(m_module->OpenBirthdayList(4), 0);
    EXPECT_EQ(m_module->CountBirthdaysOn(QDate(2027, 3, 1)), 0);
    // Asked for 2024-02-29 directly, the leap-day member is found and left in qryCheckBirthday.
    EXPECT_EQ(m_module->CountBirthdaysOn(QDate(2024, 2, 29)), 1);
    EXPECT_EQ(names(m_module->qryCheckBirthday), QSet<QString>{QStringLiteral("02-29")});
    // Only month and day are compared: the 1985-12-31 birthday counts on 2030-12-31.
    EXPECT_EQ(m_module->CountBirthdaysOn(QDate(2030, 12, 31)), 1);
    // The expiry stored as 2027-01-01 also counts on 2030-01-01.
    EXPECT_EQ(m_module->CountExpiryOn(QDate(2030, 1, 1)), 1);
    m_module->CloseDatabases();
    // With the databases closed the count is 0, not an error.
    EXPECT_EQ(m_module->CountBirthdaysOn(QDate(2030, 12, 31)), 0);
}

TEST_F(MemberQueriesTest, PointsListsLeaveOutTheBounds)
{
    for (int points : {99, 100, 101, 199, 200, 201})
        addDated(QString::number(points), QStringLiteral("sr"), QDate(2000, 1, 1), points);
    // Both bounds are exclusive: of 99, 100, 101, 199, 200 and 201 only 101 and 199 lie strictly
    // between 100 and 200.
    EXPECT_EQ(m_module->OpenPointsListBetween(100, 200), 2);
    EXPECT_EQ(names(m_module->qryJiFenClient),
              (QSet<QString>{QStringLiteral("101"), QStringLiteral("199")}));
    EXPECT_EQ(m_module->labelText(MainWindowLabel::JiFenCount), QStringLiteral("2"));
    // Strict as well: only 201 is above 200, listed in qryCheckJiFen.
    EXPECT_EQ(m_module->CountPointsAbove(200), 1);
    EXPECT_EQ(names(m_module->qryCheckJiFen), QSet<QString>{QStringLiteral("201")});
}

TEST_F(MemberQueriesTest, NoticeCountsTakeTheStoredDayYearIncluded)
{
    // Every date below is relative to the fixture clock's current day.
    const QDate today = m_clock.now().date();
    addDated(QStringLiteral("三天后"), QStringLiteral("zdysj"), today.addDays(3));
    // The last second of the day still counts.
    InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), QStringLiteral("三天后晚上")},
               {QStringLiteral("zdysj"),
                datetime::StoredDateTime(QDateTime(today.addDays(3), QTime(23, 59, 59)))}});
    // Same month and day a year later; the year is compared too, so it must not count.
    addDated(QStringLiteral("明年"), QStringLiteral("zdysj"), today.addDays(3).addYears(1));
    addDated(QStringLiteral("四天后"), QStringLiteral("zdysj"), today.addDays(4));
    addDated(QStringLiteral("到期"), QStringLiteral("hydq"), today.addDays(10));

    SmsConfig.CustomdateType = 0;
    SmsConfig.CustomdateBeforeXDay = 3;
    // With type 0 and 3 days, the two members stored on today + 3 count, the 23:59:59 one
    // included. Today + 4 and next year's entry do not, and the 30-day date passed in does not
    // bring them in.
    EXPECT_EQ(m_module->CountCustomDateDue(today.addDays(30)), 2);
    EXPECT_EQ(names(m_module->qryCheckCustomDate),
              (QSet<QString>{QStringLiteral("三天后"), QStringLiteral("三天后晚上")}));
    SmsConfig.CustomdateType = 1;
    EXPECT_EQ(m_module->CountCustomDateDue(today.addDays(1)), 1);
    SmsConfig.CustomdateType3 = 1;
    SmsConfig.CustomdateBeforeXDay3 = 7;
    // Expiry notices use their own settings, CustomdateType3 and CustomdateBeforeXDay3. The only
    // hydq entry, today + 10, is found and left in ADOQuery4.
    EXPECT_EQ(m_module->CountExpiryDue(today.addDays(3)), 1);
    EXPECT_EQ(m_module->ADOQuery4.recordCount(), 1);
}

TEST_F(MemberQueriesTest, PointsWriterRaisesAndHistoryIsNewestFirst)
{
    addMember(m_parent, QStringLiteral("甲"));
    // The member's ID as text, as the points writer and records take it.
    const QString id = QString::number(
        scalar(QStringLiteral("SELECT ID FROM Custom WHERE khmc = ?"), {QStringLiteral("甲")}));
    m_clock.set(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    // Sets hyjf to 77 and stamps kmc and xfsj from the clock. knje is then checked to stay 0 or
    // NULL.
    m_module->UpdateClientPoints(77, id, Money::fromWhole(5), QStringLiteral("9"),
                                 QStringLiteral("金卡"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {id}), 77);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE kmc = ? AND xfsj = ? "
                                    "AND COALESCE(knje, 0) = 0"),
                     {QStringLiteral("金卡"), QStringLiteral("2026-06-01 10:00:00")}),
              1);
    // An ID with no member raises DatabaseError.
    EXPECT_THROW(m_module->UpdateClientPoints(1, QStringLiteral("99999"), Money(), QString(),
                                              QString()),
                 DatabaseError);

    // Records are inserted out of date order, plus one for another ID, so the history must both
    // filter by ID and sort.
    for (const char *when : {"2026-01-01 08:00:00", "2026-03-01 08:00:00", "2026-02-01 08:00:00"})
        m_module->InsertPointsRecord(id, QStringLiteral("1"), QStringLiteral("甲"),
                                     QStringLiteral("消费积分"), QString(), QStringLiteral("1"),
                                     *datetime::ParseDateTime(QString::fromLatin1(when)));
    m_module->InsertPointsRecord(QStringLiteral("other"), QStringLiteral("1"), QString(),
                                 QString(), QString(), QStringLiteral("1"),
                                 QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    m_module->OpenPointsHistory(id);
    // Only this member's three records, newest first: the March one leads.
    ASSERT_EQ(m_module->hyjfshowtempADOQuery.recordCount(), 3);
    EXPECT_EQ(m_module->hyjfshowtempADOQuery.value(0, QStringLiteral("jfrq")).toString(),
              QStringLiteral("2026-03-01 08:00:00"));
}
