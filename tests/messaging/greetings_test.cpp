/*
 * Runs the once-a-day reminder and greeting check against the provider simulator and checks what
 * it sends, the hints it writes, the toasts it raises and the guard dates it stores. Each test
 * sets SmsConfig, inserts members into Custom, and stores owner numbers and templates. It then
 * calls checkAfterStart, which fixes the time, reopens OtherPara, reloads the templates and runs
 * DayAlertCheck. Sent messages, toasts and send logs build up across checks within one test, so a
 * later check that adds nothing shows a stored guard held. The wave player is replaced by a
 * recorder, so sounds land in m_played.
 */
#include "core/datetime_text.h"
#include "core/sms_config.h"
#include "data/sql_statement.h"
#include "messaging/greetings/day_alert_check.h"
#include "messaging/greetings/greeting_senders.h"
#include "messaging/greetings/TFmDayAlert.h"
#include "messaging/greetings/TNoticeHintPanel.h"
#include "platform/sound/wave_sound.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

namespace {

// Fixed day for every test; guard dates stored by the check are compared as 20261212.
const QDate Today(2026, 12, 12);

// The daily check over an open account with the provider simulator behind the main account.
class GreetingsTest : public TriggeredSmsFixture {
protected:
    // Starts at 9:00 on Today and sets the owner-notice pause to zero. Each wave file name is
    // recorded and reported as played. Window and sound alerts are switched off, so each test opts
    // in. OtherPara is opened before LoadGreetingTemplates so the templates load from it.
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        m_clock.set(QDateTime(Today, QTime(9, 0)));
        OwnerNoticePauseMilliseconds = 0;
        sound::SetWavePlayer([this](const QString &fileName) {
            m_played << fileName;
            return true;
        });
        SmsConfig.AlertOnStart = true;
        SmsConfig.AlertByWindow = false;
        SmsConfig.AlertBySound = false;
        m_module->qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
        m_module->LoadGreetingTemplates();
    }

    // Undoes SetUp's global changes before the base fixture tears down, so the recorder hook and
    // the zero pause do not reach other tests.
    void TearDown() override
    {
        sound::SetWavePlayer(nullptr);
        OwnerNoticePauseMilliseconds = 100;
        TriggeredSmsFixture::TearDown();
    }

    // khmc and sj are appended after the caller's columns, so every row has a name and mobile.
    // values is a by-value parameter, so appending to it leaves the caller's list as it was.
    void addMember(const QString &name, const QString &mobile,
                   std::vector<std::pair<QString, QVariant>> values = {})
    {
        values.push_back({QStringLiteral("khmc"), name});
        values.push_back({QStringLiteral("sj"), mobile});
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), values);
    }

    // Stores the date in the form datetime::StoredDate gives, so date columns match what the
    // application writes.
    static std::pair<QString, QVariant> dateIn(const char *column, const QDate &date)
    {
        return {QString::fromLatin1(column), datetime::StoredDate(date)};
    }

    // Stores an owner-number or text column as the reminder dialogs do.
    void store(const char *column, const QString &text)
    {
        m_module->StoreGreetingTemplate(QString::fromLatin1(column), text);
    }

    // A start of the program: the templates and guards as stored, then the check.
    void checkAfterStart(const QTime &time)
    {
        // Keeps the current date and changes only the time, so every check in one test falls on
        // the same day.
        m_clock.set(QDateTime(m_clock.now().date(), time));
        // Reopening OtherPara picks up guard dates an earlier check stored, which lets a same-day
        // rerun skip a notice already sent.
        m_module->qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
        m_module->LoadGreetingTemplates();
        DayAlertCheck(m_hints, nullptr);
    }

    QStringList mobilesSent() const
    {
        QStringList mobiles;
        // Field 1 of each simulator message is the mobile; field 0 is the account and field 2 the
        // text, as the refused-greeting test shows.
        for (const QStringList &message : sentMessages())
            mobiles << message[1];
        return mobiles;
    }

    // The send logs as "phonenum|sendnum|oknum|wrongnum|sendconn", oldest first.
    QStringList sendLogs()
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT phonenum, sendnum, oknum, wrongnum, "
                                                      "sendconn FROM sendlog ORDER BY ID"));
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            for (int column = 0; column < 5; ++column)
                fields << query.value(column).toString();
            rows << fields.join(u'|');
        }
        return rows;
    }

    // Reads one guard column from OtherPara; tests compare it with 20261212.
    qint64 storedGuard(const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM OtherPara").arg(QString::fromLatin1(column)));
    }

    // Panel the check writes its hints into; tests read its labels directly.
    TNoticeHintPanel m_hints;
    // Wave file names handed to the player, in play order.
    QStringList m_played;
};

// Two members are above JiFen 100, with 150 and 300 points. At 7:30 only custom date 2 goes out.
// At 8:10 the points text goes to both owner numbers. Its guard is then set in memory and in
// OtherPara, so the 15:00 check leaves the total at 3.
TEST_F(GreetingsTest, PointsNoticeWaitsForEightAndGoesOnceADayWhileCustomDate2GoesEarly)
{
    SmsConfig.JiFen = 100;
    SmsConfig.JiFenSendMsg = true;
    SmsConfig.CustomdateSendMsg2 = true;
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"), {{"hyjf", 150}});
    addMember(QStringLiteral("李四"), QStringLiteral("13700000002"),
              {{"hyjf", 300}, dateIn("zdysj2", Today)});
    // CRLF-separated with a trailing break, yet only two points messages are sent, so the empty
    // last line sends nothing.
    store("JiFenMobiles", QStringLiteral("13800000001\r\n13800000002\r\n"));
    store("JiFenMSG", QStringLiteral("有<%个数%>位会员积分超过<%设定积分值%>"));
    store("zdyphone2", QStringLiteral("13800000009"));
    store("zdymsg2", QStringLiteral("自定义时间2：<%个数%>位"));

    checkAfterStart(QTime(7, 30));
    // The expiry hint, written last, takes the points hint's place.
    EXPECT_EQ(m_hints.lblJiFen->text(), QStringLiteral("无会员到期时间日期提醒。"));
    EXPECT_EQ(m_hints.bsSkinStdLabel49->text(), QStringLiteral("自定义时间2日期提醒 1 个。"));
    // Before 8:00 only custom date 2 goes out.
    EXPECT_EQ(mobilesSent(), QStringList{QStringLiteral("13800000009")});

    checkAfterStart(QTime(8, 10));
    EXPECT_EQ(mobilesSent(), (QStringList{QStringLiteral("13800000009"),
                                          QStringLiteral("13800000001"),
                                          QStringLiteral("13800000002")}));
    // Index 1 is the first points message: the count became 2 and the threshold 100.
    EXPECT_EQ(sentMessages()[1][2], QStringLiteral("有2位会员积分超过100"));
    EXPECT_EQ(AccountSettings.JiFenSendDate, 20261212);
    EXPECT_EQ(storedGuard("JiFenSendDate"), 20261212);

    checkAfterStart(QTime(15, 0));
    EXPECT_EQ(sentMessages().size(), 3);
}

TEST_F(GreetingsTest, ExpiryHintIsWrittenIntoThePointsHint)
{
    // Three days ahead matches the hydq dates the loop stores below.
    SmsConfig.JiFen = 100;
    SmsConfig.CustomdateBeforeXDay3 = 3;
    const struct {
        const char *name;
        int pointsMembers;
        int expiringMembers;
        const char16_t *hint;
    } cases[] = {
        {"points only", 2, 0, u"无会员到期时间日期提醒。"},
        {"points and expiry", 1, 2, u"会员到期时间日期提醒 2 个。"},
        {"neither", 0, 0, u"无会员到期时间日期提醒。"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty Custom table, so counts never carry over between cases.
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
        for (int member = 0; member < row.pointsMembers; ++member)
            addMember(QStringLiteral("积分%1").arg(member), QStringLiteral("1370000001%1").arg(member),
                      {{"hyjf", 150}});
        for (int member = 0; member < row.expiringMembers; ++member)
            addMember(QStringLiteral("到期%1").arg(member), QStringLiteral("1370000002%1").arg(member),
                      {dateIn("hydq", Today.addDays(3))});
        checkAfterStart(QTime(9, 0));
        EXPECT_EQ(m_hints.lblJiFen->text(), QString::fromUtf16(row.hint));
    }
    // The tab has no hint label of its own for the expiry.
    EXPECT_EQ(m_hints.findChildren<QLabel *>().size(), 6);
}

// A birthday of 12 December in any year matches Today. The notice goes out at 6:00, unlike the
// points notice, which waited for 8:00.
TEST_F(GreetingsTest, BirthdayNoticeListsTheNumbersSentAndSetsItsGuard)
{
    SmsConfig.BirthdaySendMsg = true;
    addMember(QStringLiteral("王五"), QStringLiteral("13700000003"),
              {dateIn("sr", QDate(1990, 12, 12))});
    // LF-separated with no trailing break; all three numbers get the notice.
    store("BirthdayMobiles", QStringLiteral("13900000001\n13900000002\n13900000003"));
    store("BirthDayMSG", QStringLiteral("今天有<%个数%>位会员过生日"));

    checkAfterStart(QTime(6, 0));

    EXPECT_EQ(m_hints.lblBirthdayHint->text(), QStringLiteral("今天有 1 人过生日。"));
    EXPECT_EQ(mobilesSent(), (QStringList{QStringLiteral("13900000001"),
                                          QStringLiteral("13900000002"),
                                          QStringLiteral("13900000003")}));
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("已发送"));
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("今天有1位会员过生日\r\n\r\n已发送至："
                                               "13900000001、13900000002、13900000003"));
    // One send log row for the batch, with 3 sent, 3 accepted and 0 wrong, plus one senddetail row
    // per number.
    EXPECT_EQ(sendLogs(), QStringList{QStringLiteral("3|3|3|0|今天有1位会员过生日")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM senddetail")), 3);
    EXPECT_EQ(AccountSettings.BirthdaySendDate, 20261212);
    EXPECT_EQ(storedGuard("BirthdaySendDate"), 20261212);
}

// The BatchSend fault refuses 张三's greeting, while 李四 still gets the template filled with his own
// name. The toast lists who got it and who failed. The send log keeps the unfilled template with 1
// accepted and 1 wrong, and the guard is stored despite the refusal.
TEST_F(GreetingsTest, RefusedMemberGreetingIsListedAsFailedAndTheOtherGetsItsOwnText)
{
    SmsConfig.Birthday2ClientMsg = true;
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12))});
    addMember(QStringLiteral("李四"), QStringLiteral("13700000002"),
              {dateIn("sr", QDate(1992, 12, 12))});
    store("Birthday2ClientMsg", QStringLiteral("<%联系人.姓名%>，生日快乐"));
    m_simulator->addFault({QStringLiteral("gateway"), QStringLiteral("BatchSend"),
                           QStringLiteral("code:-7"), 1});

    checkAfterStart(QTime(9, 0));

    EXPECT_EQ(sentMessages(), (QList<QStringList>{{QStringLiteral("v100"),
                                                   QStringLiteral("13700000002"),
                                                   QStringLiteral("李四，生日快乐")}}));
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("已发送"));
    EXPECT_EQ(m_toasts[0].text,
              QStringLiteral("已将生日祝福短信发送至：\r\n李四\r\n发送失败：张三"));
    EXPECT_EQ(sendLogs(), QStringList{QStringLiteral("2|2|1|1|<%联系人.姓名%>，生日快乐")});
    EXPECT_EQ(storedGuard("Birthday2ClientSendDate"), 20261212);
}

// When no send is accepted, the toast title becomes the failure title and its text holds only the
// failure list.
TEST_F(GreetingsTest, NothingAcceptedTitlesTheToastAsFailed)
{
    SmsConfig.Birthday2ClientMsg = true;
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12))});
    store("Birthday2ClientMsg", QStringLiteral("生日快乐"));
    m_simulator->addFault({QStringLiteral("gateway"), QStringLiteral("BatchSend"),
                           QStringLiteral("code:-7"), 1});

    checkAfterStart(QTime(9, 0));

    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("发送失败"));
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("发送失败：张三"));
}

// A trigger aborts every senddetail insert, so the database fails right after the first message is
// accepted. The batch stops at 13800000001 and the toast adds the database error after the sent
// list. The send log still shows 3 sent and 1 accepted, and the stored guard keeps the 10:00 check
// from sending again.
TEST_F(GreetingsTest, DatabaseFailureStopsTheBatchAndTheAcceptedMessageNeverGoesAgain)
{
    SmsConfig.CustomdateSendMsg = true;
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"), {dateIn("zdysj", Today)});
    store("CustomDateMobiles", QStringLiteral("13800000001\n13800000002\n13800000003"));
    store("CustomDateMSG", QStringLiteral("自定义日期：<%个数%>位"));
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse_detail BEFORE INSERT ON senddetail "
                                     "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));

    checkAfterStart(QTime(9, 0));

    EXPECT_EQ(mobilesSent(), QStringList{QStringLiteral("13800000001")});
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("已发送"));
    EXPECT_TRUE(m_toasts[0].text.startsWith(
        QStringLiteral("自定义日期：1位\r\n\r\n已发送至：13800000001\r\n数据库出错，发送已停止：")))
        << m_toasts[0].text.toStdString();
    EXPECT_EQ(sendLogs(), QStringList{QStringLiteral("3|3|1|0|自定义日期：1位")});
    EXPECT_EQ(storedGuard("CustomDateSendDate"), 20261212);

    checkAfterStart(QTime(10, 0));
    EXPECT_EQ(sentMessages().size(), 1);
}

// Same failing trigger, now hit by the member greeting. After it fails, the check ends: custom
// date 2 neither sends nor writes its hint, and the alert sound never plays even though its file
// exists.
TEST_F(GreetingsTest, GreetingDatabaseFailureEndsTheDaysCheck)
{
    SmsConfig.Birthday2ClientMsg = true;
    SmsConfig.CustomdateSendMsg2 = true;
    SmsConfig.AlertBySound = true;
    SmsConfig.AlertSoundFile = homePath(QStringLiteral("alert.wav"));
    // Creating the empty file gives the sound a path that exists; the sound test shows a missing
    // file plays nothing.
    QFile(SmsConfig.AlertSoundFile).open(QIODevice::WriteOnly);
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12)), dateIn("zdysj2", Today)});
    store("Birthday2ClientMsg", QStringLiteral("生日快乐"));
    store("zdyphone2", QStringLiteral("13800000009"));
    store("zdymsg2", QStringLiteral("自定义时间2"));
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse_detail BEFORE INSERT ON senddetail "
                                     "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));

    checkAfterStart(QTime(9, 0));

    // The greeting went out once and keeps its guard; nothing after it ran.
    EXPECT_EQ(mobilesSent(), QStringList{QStringLiteral("13700000001")});
    EXPECT_EQ(storedGuard("Birthday2ClientSendDate"), 20261212);
    EXPECT_TRUE(m_hints.bsSkinStdLabel49->text().isEmpty());
    EXPECT_TRUE(m_played.isEmpty());
}

// Calls DayAlertCheck directly on each date. The first case is a lunar holiday on its lunar day, 1
// January is a solar one, and 2 January gives the no-holiday hint.
TEST_F(GreetingsTest, HolidayHintMatchesLunarHolidaysOnTheirLunarDay)
{
    const std::pair<QDate, const char16_t *> cases[] = {
        {QDate(2026, 2, 17), u"今天的节日：春节"},
        {QDate(2026, 1, 1), u"今天的节日：元旦"},
        {QDate(2026, 1, 2), u"无节日提醒。"},
    };
    for (const auto &[date, hint] : cases) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        m_clock.set(QDateTime(date, QTime(9, 0)));
        DayAlertCheck(m_hints, nullptr);
        EXPECT_EQ(m_hints.lblHolidayHint->text(), QString::fromUtf16(hint));
    }
}

// The first check, with no file on disk, records nothing. Once the file exists the same check
// plays it once. With AlertByWindow off, FmDayAlert stays null.
TEST_F(GreetingsTest, SoundWithoutWindowPlaysTheChosenFile)
{
    SmsConfig.AlertByWindow = false;
    SmsConfig.AlertBySound = true;
    SmsConfig.AlertSoundFile = homePath(QStringLiteral("alert.wav"));
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12))});

    // A file that is not there plays nothing.
    checkAfterStart(QTime(9, 0));
    EXPECT_TRUE(m_played.isEmpty());

    QFile(SmsConfig.AlertSoundFile).open(QIODevice::WriteOnly);
    checkAfterStart(QTime(9, 0));
    EXPECT_EQ(m_played, QStringList{SmsConfig.AlertSoundFile});
    EXPECT_EQ(FmDayAlert, nullptr);
}

// SendCSAlertMsg counts days since AccountSettings.LastSendDate. Per the cases, 19 and 59 days
// stay silent, while 20, 60 and 75 each raise one toast whose text carries the day count.
TEST_F(GreetingsTest, DaysWithoutGreetingsRemindAtTwentyAndFromSixty)
{
    const std::pair<int, bool> cases[] = {{19, false}, {20, true}, {59, false}, {60, true},
                                          {75, true}};
    for (const auto &[days, reminded] : cases) {
        SCOPED_TRACE(days);
        // Toasts build up across iterations, so each case clears them first.
        m_toasts.clear();
        AccountSettings.LastSendDate = m_clock.now().addDays(-days);
        SendCSAlertMsg();
        if (!reminded) {
            EXPECT_TRUE(m_toasts.isEmpty());
            continue;
        }
        ASSERT_EQ(m_toasts.size(), 1);
        EXPECT_EQ(m_toasts[0].title, QStringLiteral("温馨提醒"));
        EXPECT_EQ(m_toasts[0].text,
                  QStringLiteral("您有%1天没有为您的会员送上温馨祝福了!").arg(days));
    }
}

} // namespace
