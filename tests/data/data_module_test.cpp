/*
 * Tests the main data module through the fixture's m_module. The tests check which datasets
 * OpenDatabases activates and how the Session, Account and AccountSettings values are filled from
 * the account's config file and from the other and OtherPara tables. They also cover how ExecSql
 * binds values and reports errors, and how money sums, reminder lists, send-log ranges and record
 * counts behave. Most tests write rows with ExecSql, then call CloseDatabases and OpenDatabases so
 * the checks see what a fresh open reads. The fixture's m_clock decides what counts as today, and
 * TDataModule1 is checked against the main module's open and close.
 */
#include "core/datetime_text.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TDataModule1.h"
#include "tests/support/database_fixture.h"

#include <QSqlQuery>

using DataModuleTest = DatabaseFixture;

// With no account set, opening connects nothing. ExecSql then throws DatabaseError rather than
// running on a closed connection.
TEST_F(DataModuleTest, EmptyAccountOpensNothingAndSetsNothing)
{
    Session.SmsAccount.clear();
    m_module->OpenDatabases();
    EXPECT_FALSE(m_module->connClient.connected());
    EXPECT_TRUE(Session.MainConnectionString.isEmpty());
    EXPECT_FALSE(AccountSettings.LastSendDate.isValid());
    EXPECT_THROW(m_module->ExecSql(QStringLiteral("SELECT 1")), DatabaseError);
}

TEST_F(DataModuleTest, OpensTheStartUpDatasets)
{
    m_module->OpenDatabases();
    // After a login, the main connection string is the path of the account's Main file.
    EXPECT_EQ(Session.MainConnectionString, accountFile(DatabaseFile::Main));
    for (TDataset *dataset :
         {&m_module->qryPharse, &m_module->tblHoliday, &m_module->ldxxADOQuery,
          &m_module->ldxx2ADOQuery, &m_module->spxfshowADOQuery, &m_module->hyjfshowADOQuery,
          &m_module->hyczlbAdoquery, &m_module->spxfshowADO, &m_module->qrydssend,
          &m_module->qrySendLog, &m_module->qryBirthday, &m_module->qryRcvMsgs,
          &m_module->qryCustomdateClient, &m_module->zdyadycent1, &m_module->zdyadycent2,
          &m_module->zdyadycent3, &m_module->qryJiFenClient, &m_module->qryOtherPara}) {
        EXPECT_TRUE(dataset->active()) << qPrintable(dataset->name());
    }
    // These two datasets stay closed after login, unlike the start-up list above.
    EXPECT_FALSE(m_module->tempADOQuery.active());
    EXPECT_FALSE(m_module->ADOQuery5.active());
    // The scratch and call datasets run on connections of their own.
    EXPECT_NE(m_module->tempADOQuery.connection(), &m_module->connClient);
    EXPECT_NE(m_module->ldxxADOQuery.connection(), &m_module->connClient);
    // The holiday label is built from the holiday dataset's record count.
    EXPECT_EQ(m_module->labelText(MainWindowLabel::HolidayCount),
              QStringLiteral("共 %1 条记录。").arg(m_module->tblHoliday.recordCount()));
    EXPECT_EQ(m_module->dataset(QStringLiteral("qryClient")), &m_module->qryClient);
    // A name matching no dataset gives nullptr rather than a default dataset.
    EXPECT_EQ(m_module->dataset(QStringLiteral("nothing")), nullptr);
}

TEST_F(DataModuleTest, TodaysCallsAndSalesAreThoseOfTheClockDay)
{
    m_module->OpenDatabases();
    const QString today = datetime::DateText(m_clock.now().date());
    const QString yesterday = datetime::DateText(m_clock.now().date().addDays(-1));
    // Writes three stamps: the first and last second of today, and the last second of yesterday.
    // Only the first two belong to the clock day.
    for (const QString &stamp : {today + QStringLiteral(" 00:00:00"),
                                 today + QStringLiteral(" 23:59:59"),
                                 yesterday + QStringLiteral(" 23:59:59")}) {
        m_module->ExecSql(QStringLiteral("INSERT INTO ldxx (ctime, phone) VALUES (?, '1')"),
                          {stamp});
        m_module->ExecSql(QStringLiteral("INSERT INTO xfxx (xfrq, xfje) VALUES (?, 10000)"),
                          {stamp});
    }
    // The datasets are filled on open, so the databases are reopened to make them read the new
    // rows.
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_EQ(m_module->ldxx2ADOQuery.recordCount(), 2);
    // Row 0 is the later of today's two calls, so the dataset lists the newest call first.
    EXPECT_EQ(m_module->ldxx2ADOQuery.text(0, QStringLiteral("ctime")),
              today + QStringLiteral(" 23:59:59"));
    EXPECT_EQ(m_module->spxfshowADO.recordCount(), 2);
    // spxfshowADO holds only today's two sales, while spxfshowADOQuery holds all three. Each row
    // stores 10000 in xfje and is expected to read as the text 1.
    EXPECT_EQ(m_module->spxfshowADOQuery.recordCount(), 3);
    EXPECT_EQ(m_module->spxfshowADOQuery.text(0, QStringLiteral("xfje")), QStringLiteral("1"));
}

TEST_F(DataModuleTest, PointsFactorAndManualPriceComeFromTheAccountSettings)
{
    struct Case {
        const char *jfnumst;
        const char *sdmd;
        double factor;
        bool manual;
    };
    // Missing keys give factor 1 and no manual price. jfnumst 4 gives 1/4 = 0.25. A zero, negative
    // or non-numeric jfnumst falls back to 1. Only sdmd exactly "1" turns manual editing on, so "
    // 1" and "11" leave it off.
    const Case cases[] = {
        {nullptr, nullptr, 1.0, false}, {"4", "1", 0.25, true}, {"0", " 1", 1.0, false},
        {"-3", "11", 1.0, false},       {"abc", "0", 1.0, false},
    };
    for (const Case &each : cases) {
        // Removes the config file so each case sees only the keys it writes itself.
        QFile::remove(accountFolder() + QStringLiteral("config.ini"));
        if (each.jfnumst)
            writeAccountSetting(QStringLiteral("jfnumst"), QString::fromLatin1(each.jfnumst));
        if (each.sdmd)
            writeAccountSetting(QStringLiteral("sdmd"), QString::fromLatin1(each.sdmd));
        m_module->OpenDatabases();
        EXPECT_DOUBLE_EQ(Account.PointsFactor, each.factor) << each.jfnumst;
        EXPECT_EQ(AccountSettings.ManualPriceEdit, each.manual) << each.sdmd;
        m_module->CloseDatabases();
    }
}

TEST_F(DataModuleTest, TriggeredSmsSwitchesAndTemplatesComeFromOther)
{
    m_module->OpenDatabases();
    // Turns on only isgj and isczdx and sets their two templates. After the reopen, the other
    // switches must still read as off.
    m_module->ExecSql(QStringLiteral("UPDATE other SET isgj = 1, isczdx = 1, gjMSG = ?, "
                                     "czdx = ?"),
                      {QStringLiteral("谢谢来电<%联系人.姓名%>"), QStringLiteral("充值成功")});
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_TRUE(AccountSettings.HangupSmsOn);
    EXPECT_FALSE(AccountSettings.OutgoingHangupSmsOn);
    EXPECT_TRUE(AccountSettings.RechargeSmsOn);
    EXPECT_FALSE(AccountSettings.ConsumptionSmsOn);
    EXPECT_EQ(AccountSettings.HangupSmsTemplate, QStringLiteral("谢谢来电<%联系人.姓名%>"));
    EXPECT_EQ(AccountSettings.RechargeSmsTemplate, QStringLiteral("充值成功"));

    // Without a row everything is off and empty.
    m_module->ExecSql(QStringLiteral("DELETE FROM other"));
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_FALSE(AccountSettings.HangupSmsOn);
    EXPECT_TRUE(AccountSettings.HangupSmsTemplate.isEmpty());
}

TEST_F(DataModuleTest, FirstLoginStoresSendDateAndLaterLoginsKeepIt)
{
    // The first login stores the clock time as the last send date.
    const QDateTime firstLogin = m_clock.now();
    m_module->OpenDatabases();
    EXPECT_EQ(AccountSettings.LastSendDate, firstLogin);
    m_module->CloseDatabases();

    // A day later, the stored date must be kept rather than replaced by the new clock time.
    m_clock.advanceSeconds(86400);
    m_module->OpenDatabases();
    EXPECT_EQ(AccountSettings.LastSendDate, firstLogin);
    EXPECT_EQ(m_module->qryOtherPara.text(QStringLiteral("sendcc")),
              datetime::DateTimeText(firstLogin));
}

TEST_F(DataModuleTest, ASendDateThatIsNoDateIsReportedNotOverwritten)
{
    m_module->OpenDatabases();
    // Stores text that cannot be read as a date in sendcc.
    m_module->ExecSql(QStringLiteral("UPDATE OtherPara SET sendcc = ?"), {QStringLiteral("昨天")});
    m_module->CloseDatabases();
    m_clock.advanceSeconds(86400);
    m_module->OpenDatabases();
    // The bad text stays in the row. The setting falls back to the current clock time, and exactly
    // one open warning quotes the text.
    EXPECT_EQ(m_module->qryOtherPara.text(QStringLiteral("sendcc")), QStringLiteral("昨天"));
    EXPECT_EQ(AccountSettings.LastSendDate, m_clock.now());
    ASSERT_EQ(m_module->openWarnings().size(), 1);
    EXPECT_TRUE(m_module->openWarnings().first().contains(QStringLiteral("昨天")));
}

TEST_F(DataModuleTest, GreetingTemplatesAndNumberListsComeFromOtherPara)
{
    m_module->OpenDatabases();
    // The birthday numbers end with a CRLF, and zdyphone2 has an empty line between two numbers.
    // The checks below show how each is split.
    m_module->ExecSql(QStringLiteral("UPDATE OtherPara SET BirthDayMSG = ?, BirthdayMobiles = ?, "
                                     "zdyphone2 = ?, zdymsg4ClientMsg = ?, zdySendDate3 = ?, "
                                     "JiFenSendDate = ?"),
                      {QStringLiteral("今天有<%个数%>位会员生日"),
                       QStringLiteral("13800000001\r\n13800000002\r\n"), QStringLiteral("139\n\n137"),
                       QStringLiteral("会员到期"), 20261212, 20261201});
    // Reopening only qryOtherPara is enough for LoadGreetingTemplates to read the updated row,
    // with no full reopen.
    m_module->qryOtherPara.open();
    m_module->LoadGreetingTemplates();
    EXPECT_EQ(AccountSettings.BirthDayMSG, QStringLiteral("今天有<%个数%>位会员生日"));
    // The trailing line break adds no empty entry to the birthday numbers.
    EXPECT_EQ(AccountSettings.BirthdayMobileList,
              QStringList({QStringLiteral("13800000001"), QStringLiteral("13800000002")}));
    // The blank line in the middle of zdyphone2 is kept as an empty entry.
    EXPECT_EQ(AccountSettings.zdyphone2List,
              QStringList({QStringLiteral("139"), QString(), QStringLiteral("137")}));
    // JiFenMobileList was not written, so its list stays empty.
    EXPECT_TRUE(AccountSettings.JiFenMobileList.isEmpty());
    EXPECT_EQ(AccountSettings.zdymsg4ClientMsg, QStringLiteral("会员到期"));
    // Integer columns are copied into the settings unchanged.
    EXPECT_EQ(AccountSettings.zdySendDate3, 20261212);
    EXPECT_EQ(AccountSettings.JiFenSendDate, 20261201);

    // No row: nothing changes.
    AccountSettings.BirthDayMSG = QStringLiteral("kept");
    // With the OtherPara row gone, loading must leave every setting as it was, as the kept text
    // shows.
    m_module->ExecSql(QStringLiteral("DELETE FROM OtherPara"));
    m_module->qryOtherPara.open();
    m_module->LoadGreetingTemplates();
    EXPECT_EQ(AccountSettings.BirthDayMSG, QStringLiteral("kept"));
}

TEST_F(DataModuleTest, FailedTransactionOnConnClientLeavesNoRow)
{
    m_module->OpenDatabases();
    const qint64 before = scalar(QStringLiteral("SELECT COUNT(*) FROM Custom"));
    // Inside the transaction, a row is inserted and then a statement on a missing table throws.
    // The rollback must also undo the first insert, so the count returns to before.
    m_module->connClient.beginTransaction();
    m_module->ExecSql(QStringLiteral("INSERT INTO Custom (khmc) VALUES (?)"),
                      {QStringLiteral("半途")});
    EXPECT_THROW(m_module->ExecSql(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")),
                 DatabaseError);
    m_module->connClient.rollback();
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom")), before);
}

TEST_F(DataModuleTest, ExecSqlKeepsQuotesPercentAndChineseVerbatim)
{
    m_module->OpenDatabases();
    // The text mixes single and double quotes, a percent sign, underscores and SQL-like text.
    // Bound as parameters, it must be stored unchanged and matched exactly in a WHERE clause.
    const QString awkward = QStringLiteral("O'Brien \"老王\" 100% _折扣_ '); DROP TABLE Custom; --");
    m_module->ExecSql(QStringLiteral("INSERT INTO Custom (khmc, bz) VALUES (?, ?)"),
                      {awkward, awkward});
    QSqlQuery query = RunStatement(m_module->connClient.database(),
                                   QStringLiteral("SELECT bz FROM Custom WHERE khmc = ?"), {awkward});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), awkward);
}

TEST_F(DataModuleTest, SumOfManyMoneyValuesIsExact)
{
    m_module->OpenDatabases();
    m_module->connClient.beginTransaction();
    // 0.1 and 0.7 have no exact binary form; 30000 of them would drift as doubles.
    for (int row = 0; row < 30000; ++row) {
        // Odd rows get 0.1 and even rows 0.7, so there are 15000 of each. 15000 × 0.1 + 15000 ×
        // 0.7 = 1500 + 10500 = 12000, the whole amount expected below.
        const Money amount = Money::parse(row % 2 ? u"0.1" : u"0.7");
        m_module->ExecSql(QStringLiteral("INSERT INTO hycz (sjje, khrq) VALUES (?, ?)"),
                          {MoneyValue(amount), QStringLiteral("2026-12-01 10:00:00")});
    }
    m_module->connClient.commit();
    // month() and year() are not SQLite built-ins, so this grouping relies on functions registered
    // on the connection. All the rows fall in one month, so the result is one group.
    m_module->qryhyczLogRec.open(QStringLiteral("SELECT month(khrq) AS M, SUM(sjje) AS sCount "
                                                "FROM hycz WHERE year(khrq) = ? "
                                                "GROUP BY month(khrq)"),
                                 {2026});
    ASSERT_EQ(m_module->qryhyczLogRec.recordCount(), 1);
    EXPECT_EQ(m_module->qryhyczLogRec.value(QStringLiteral("M")).toInt(), 12);
    EXPECT_EQ(StoredMoney(m_module->qryhyczLogRec.value(QStringLiteral("sCount"))),
              Money::fromWhole(12000));
}

TEST_F(DataModuleTest, RemindersMatchMonthAndDayOfAnyYear)
{
    m_module->OpenDatabases();
    const QDate today = m_clock.now().date();
    // The first row has a birthday today, an expiry in a year (same month and day) and 50 points.
    // The second has a birthday tomorrow, no expiry and 500 points. The third row is empty and
    // must never match.
    m_module->ExecSql(QStringLiteral("INSERT INTO Custom (khmc, sr, hydq, hyjf) VALUES "
                                     "('今天', ?, ?, 50), ('明天', ?, NULL, 500), ('空', NULL, '', 0)"),
                      {datetime::StoredDate(today.addYears(-30)),
                       datetime::StoredDate(today.addYears(1)),
                       datetime::StoredDate(today.addYears(-20).addDays(1))});
    EXPECT_EQ(m_module->OpenBirthdayList(0), 1);
    EXPECT_EQ(m_module->labelText(MainWindowLabel::BirthdayCount), QStringLiteral("1"));
    // The argument counts days ahead: 0 finds only today's birthday, and 1 also finds tomorrow's.
    EXPECT_EQ(m_module->OpenBirthdayList(1), 2);
    m_module->OpenExpiryList(0);
    EXPECT_EQ(m_module->zdyadycent3.recordCount(), 1);
    // The points list keeps rows strictly above the threshold. 50 finds only the 500-point row,
    // while 49 also finds the row with 50.
    EXPECT_EQ(m_module->OpenPointsList(50), 1);
    EXPECT_EQ(m_module->OpenPointsList(49), 2);
}

TEST_F(DataModuleTest, SendLogsOfTheMonthIncludeTheWholeLastDay)
{
    m_module->OpenDatabases();
    // Two stamps fall inside the month: its first midnight and an evening on its last day. The
    // other two are the next month's first midnight and the previous month's last second.
    for (const char *stamp : {"2026-12-01 00:00:00", "2026-12-31 18:30:00", "2027-01-01 00:00:00",
                              "2026-11-30 23:59:59"}) {
        m_module->ExecSql(QStringLiteral("INSERT INTO sendlog (type, sendtime) VALUES ('t', ?)"),
                          {QString::fromLatin1(stamp)});
    }
    m_module->OpenSendLogsBetween(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The evening row on the last day counts, so the range runs to the end of that day, not to its
    // midnight.
    EXPECT_EQ(m_module->qrySendLog.recordCount(), 2);
}

TEST_F(DataModuleTest, SecondModuleOpensItsDatasetsOnlyAfterLogin)
{
    {
        // A second module built before login leaves its datasets closed.
        TDataModule1 beforeLogin(nullptr, m_module.get());
        EXPECT_FALSE(beforeLogin.adojhtongj.active());
    }
    m_module->OpenDatabases();
    TDataModule1 afterLogin(nullptr, m_module.get());
    // Built after login, the second module opens three logs but leaves the WX send log closed.
    // That log can still be found by name.
    EXPECT_TRUE(afterLogin.adojhtongj.active());
    EXPECT_TRUE(afterLogin.adoqryYYsendlog.active());
    EXPECT_TRUE(afterLogin.adoqryHYsendlog.active());
    EXPECT_FALSE(afterLogin.adoqryWXsendlog.active());
    EXPECT_EQ(afterLogin.dataset(QStringLiteral("adoqryWXsendlog")), &afterLogin.adoqryWXsendlog);
    // The writers leave sendtime out; the database stamps it.
    RunStatement(m_module->connWX.database(),
                 QStringLiteral("INSERT INTO yysend (phonenum, sendconn) VALUES (1, 'x')"));
    afterLogin.adoqryYYsendlog.open();
    // The row was inserted on connWX without sendtime, yet reopening the log shows a non-empty
    // sendtime.
    EXPECT_FALSE(afterLogin.adoqryYYsendlog.value(QStringLiteral("sendtime")).toString().isEmpty());
}

TEST_F(DataModuleTest, ClosingTheDatabasesClosesTheSecondModulesDatasets)
{
    m_module->OpenDatabases();
    {
        TDataModule1 second(nullptr, m_module.get());
        ASSERT_TRUE(second.adojhtongj.active());
        // Closing the main module's databases must also close the second module's datasets while
        // it still exists.
        m_module->CloseDatabases();
        EXPECT_FALSE(second.adojhtongj.active());
        EXPECT_FALSE(second.adoqryYYsendlog.active());
        // Reopens before the second module is destroyed, so its destructor runs against live
        // connections.
        m_module->OpenDatabases();
    }
    // Destroying the module after a reopen must not touch a dead connection.
    EXPECT_TRUE(m_module->connClient.connected());
}

TEST_F(DataModuleTest, RecordCountIsTheRowsReadOnceTheyAreAllReadAndCountedBeforeThat)
{
    m_module->OpenDatabases();
    QSqlDatabase database = m_module->connClient.database();
    RunStatement(database, QStringLiteral("CREATE TABLE scratch (x INTEGER)"));
    // Fills scratch with the integers 1 to 1000.
    RunStatement(database, QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 "
                                          "FROM n WHERE v < 1000) INSERT INTO scratch SELECT v FROM n"));
    TDataset &dataset = m_module->tempADOQuery;
    const QString statement = QStringLiteral("SELECT x FROM scratch WHERE x <= ? ORDER BY x");
    const struct {
        int upTo;
        bool allRead;
    } cases[] = {{0, true}, {3, true}, {1000, false}};
    for (const auto &example : cases) {
        dataset.open(statement, {example.upTo});
        EXPECT_EQ(!dataset.model()->canFetchMore(), example.allRead) << example.upTo;
        EXPECT_EQ(dataset.recordCount(), example.upTo) << example.upTo;
        dataset.close();
    }
    // Rows stored after the grid read all its rows are not its rows.
    dataset.open(statement, {3});
    // The new value 0 matches x <= 3, but the open dataset must not pick it up.
    RunStatement(database, QStringLiteral("INSERT INTO scratch VALUES (0)"));
    EXPECT_EQ(dataset.recordCount(), 3);
    EXPECT_EQ(dataset.model()->rowCount(), 3);
    dataset.close();
    RunStatement(database, QStringLiteral("DROP TABLE scratch"));
}
