/*
 * Tests the main window's day-alert check over member rows seeded into Custom. SetUp fixes the
 * clock at 9:00 on Today, silences the sound player and the owner-notice pause, and installs a
 * login procedure that fills the session's credentials and balances. It also attaches the SMS,
 * reminders and greetings areas before any window exists. Each test adds rows, builds the window
 * with showWindow, then calls tmrCheckDayAlertTimer directly rather than waiting for the timer,
 * and reads the global FmDayAlert and the hint panel. TearDown destroys the window before it
 * clears the login procedure and the player.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "core/datetime_text.h"
#include "core/sms_config.h"
#include "data/sql_statement.h"
#include "messaging/greetings/greeting_senders.h"
#include "messaging/greetings/greetings_area.h"
#include "messaging/greetings/TFmDayAlert.h"
#include "messaging/greetings/TNoticeHintPanel.h"
#include "messaging/reminders/TRemindersPage.h"
#include "messaging/reminders/reminders_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "platform/sound/wave_sound.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// One fixed day, shared by the clock and by the dates given to members, so that day-of-year
// matches are exact.
const QDate Today(2026, 12, 12);

// The main window with the SMS, reminders and greetings areas over an open account, the
// provider simulator behind the main account.
class DayAlertWindowTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        // Birthdays and custom dates are compared against this clock, so members whose month and
        // day equal Today's count.
        m_clock.set(QDateTime(Today, QTime(9, 0)));
        // A zero pause lets notices appear within the test; TearDown restores 100.
        OwnerNoticePauseMilliseconds = 0;
        // The player stub reports success, so no sound is played.
        sound::SetWavePlayer([](const QString &) { return true; });
        // The procedure fills the v100 credentials and sets both balances to 9000 before the
        // window starts its session.
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.SmsPassword = QStringLiteral("pass100");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            return true;
        });
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachRemindersArea();
        AttachGreetingsArea();
    }

    void TearDown() override
    {
        // The window goes first, so its widgets are gone before the login and sound seams they use
        // are cleared.
        m_window.reset();
        setLoginProcedure(nullptr);
        sound::SetWavePlayer(nullptr);
        OwnerNoticePauseMilliseconds = 100;
        TriggeredSmsFixture::TearDown();
    }

    void addMember(const QString &name, const QString &mobile,
                   std::vector<std::pair<QString, QVariant>> values)
    {
        // Name and mobile are appended after the caller's date columns, so every row carries khmc
        // and sj.
        values.push_back({QStringLiteral("khmc"), name});
        values.push_back({QStringLiteral("sj"), mobile});
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), values);
    }

    static std::pair<QString, QVariant> dateIn(const char *column, const QDate &date)
    {
        // The date is stored in the text form that datetime::StoredDate gives, which is the form
        // the program reads back.
        return {QString::fromLatin1(column), datetime::StoredDate(date)};
    }

    void showWindow()
    {
        // FormCreate must be called explicitly after construction; the tests rely on it for the
        // session and the tabs.
        m_window = std::make_unique<TFmMain>();
        m_window->FormCreate();
        m_window->show();
        m_window->resize(1100, 700);
        QApplication::processEvents();
    }

    QLabel *alertItem(const char *name) const
    {
        // Returns null when no alert window is open, otherwise the label found by its object name.
        return FmDayAlert ? FmDayAlert->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    }

    std::unique_ptr<TFmMain> m_window;
};

TEST_F(DayAlertWindowTest, WindowShowsTheDayAndItsBirthdayLinkOpensPersonalisedSms)
{
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12))});
    // Both birthdays share Today's month and day in different years, giving the count of 2; zdysj1
    // on Today gives the one custom date 1 reminder.
    addMember(QStringLiteral("李四"), QStringLiteral("13700000002"),
              {dateIn("sr", QDate(1990, 12, 12)), dateIn("zdysj1", Today)});
    showWindow();
    // The alert settings are set just before the check, which reads them.
    SmsConfig.AlertByWindow = true;
    SmsConfig.AlertBySound = false;
    m_window->tmrCheckDayAlertTimer();

    // The QPointer becomes null once the alert deletes itself, which lets the test see that a link
    // click closed it.
    QPointer<TFmDayAlert> alert = FmDayAlert;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bsSkinStdLabel1->text(), QStringLiteral("每日提醒"));
    EXPECT_EQ(alert->size(), QSize(272, 217));
    // It stacks with the toasts: the first notice window open takes slot 1 and slides.
    EXPECT_EQ(alert->AlertSlot(), 1);
    EXPECT_TRUE(alert->tmrAnimate->isActive());
    const std::pair<const char *, const char16_t *> texts[] = {
        {"lblBirthday", u"今天有 2 人过生日。"},
        {"lblHoliday", u"无节日提醒。"},
        {"lblCustomDate", u"无自定义时间日期提醒。"},
        {"lblJiFen", u"无积分提醒。"},
        {"bsSkinStdLabel3", u"无自定义时间2日期提醒。"},
        {"bsSkinStdLabel4", u"无会员到期时间日期提醒。"},
        {"bsSkinStdLabel2", u"自定义时间1日期提醒 1 个。"},
    };
    for (const auto &[name, text] : texts) {
        SCOPED_TRACE(name);
        QLabel *item = alertItem(name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf16(text));
    }
    // An empty item is black and inert.
    EXPECT_EQ(alertItem("lblHoliday")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(alertItem("lblBirthday")->cursor().shape(), Qt::PointingHandCursor);
    alert->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/day_alert.png"));
    auto *hints = m_window->findChild<TNoticeHintPanel *>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->lblBirthdayHint->text(), QStringLiteral("今天有 2 人过生日。"));
    EXPECT_EQ(hints->bsSkinStdLabel48->text(), QStringLiteral("自定义时间1日期提醒 1 个。"));
    // The hint panel sits on tab sheet 8, so that tab is shown before the panel is grabbed.
    m_window->bsSkinPageControl1->setCurrentWidget(m_window->page(QStringLiteral("bsSkinTabSheet8")));
    QApplication::processEvents();
    hints->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/notice_hints.png"));

    // A click on an inert item does nothing.
    QTest::mouseClick(alertItem("lblHoliday"), Qt::LeftButton);
    // The alert is still alive after a click on an empty item.
    ASSERT_NE(alert, nullptr);

    QTest::mouseClick(alertItem("lblBirthday"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(alert, nullptr);
    auto *sendPage = m_window->findChild<TSmsSendPage *>();
    ASSERT_NE(sendPage, nullptr);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet3")));
    EXPECT_TRUE(sendPage->PersonalisedMode);
    QStringList numbers;
    for (int row = 0; row < sendPage->lbTelphone->count(); ++row)
        numbers << sendPage->lbTelphone->item(row)->text();
    // Numbers appear in insertion order, one per member with a birthday today.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("13700000001"), QStringLiteral("13700000002")}));
    EXPECT_EQ(m_window->focusWidget(), sendPage->mmoSmsMessage);
}

TEST_F(DayAlertWindowTest, CustomDate1LinkOpensItsReminderSheet)
{
    showWindow();
    DayCounts counts;
    counts.customDate1 = 3;
    // Built directly with hand-set counts, so no database rows are needed; customDate1 of 3 makes
    // label 2 a link.
    QPointer<TFmDayAlert> alert = new TFmDayAlert(m_window.get(), counts);
    alert->show();
    QTest::mouseClick(alert->bsSkinStdLabel2, Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_EQ(alert, nullptr);
    auto *page = m_window->findChild<TRemindersPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet11")));
    // The link opens the reminders page on the sub-tab named after custom date 1.
    EXPECT_EQ(page->pcAutoSend->tabText(page->pcAutoSend->currentIndex()),
              QStringLiteral("自定义时间1"));
}

TEST_F(DayAlertWindowTest, CheckWaitsForAnOpenTransactionAndRunsOncePerStart)
{
    SmsConfig.BirthdaySendMsg = true;
    addMember(QStringLiteral("张三"), QStringLiteral("13700000001"),
              {dateIn("sr", QDate(1985, 12, 12))});
    m_module->StoreGreetingTemplate(QStringLiteral("BirthdayMobiles"),
                                    QStringLiteral("13900000001"));
    m_module->StoreGreetingTemplate(QStringLiteral("BirthDayMSG"), QStringLiteral("生日提醒"));
    showWindow();
    SmsConfig.AlertByWindow = false;
    ASSERT_TRUE(m_window->tmrCheckDayAlert->isActive());

    // While connClient has an open transaction, the tick skips its work and leaves the timer
    // running so that it can retry.
    m_module->connClient.beginTransaction();
    m_window->tmrCheckDayAlertTimer();
    EXPECT_TRUE(sentMessages().isEmpty());
    EXPECT_TRUE(m_window->tmrCheckDayAlert->isActive());
    m_module->connClient.rollback();

    // After the rollback, the tick sends the one birthday message and stops the timer, so the
    // check runs once per start.
    m_window->tmrCheckDayAlertTimer();
    EXPECT_EQ(sentMessages().size(), 1);
    EXPECT_FALSE(m_window->tmrCheckDayAlert->isActive());

    // Even with the day's guard forgotten, a second tick checks nothing.
    AccountSettings.BirthdaySendDate = 0;
    m_window->tmrCheckDayAlertTimer();
    EXPECT_EQ(sentMessages().size(), 1);
}

TEST_F(DayAlertWindowTest, CreationRemindsOfDaysWithoutGreetings)
{
    // A last send 75 days before the clock yields a toast quoting 75 days when the window is
    // created.
    AccountSettings.LastSendDate = m_clock.now().addDays(-75);
    showWindow();
    ASSERT_FALSE(m_toasts.isEmpty());
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("温馨提醒"));
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("您有75天没有为您的会员送上温馨祝福了!"));
}

} // namespace
