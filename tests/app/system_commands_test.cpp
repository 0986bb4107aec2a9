/*
 * Tests the system-commands and account areas of the main window against a provider simulator.
 * Each test builds the window itself through makeWindow, then presses buttons or triggers actions
 * and checks what follows: the rights checks on guarded commands, the log rows written around
 * forms, the balance labels, clock setting from a time-server answer, feedback submission, the
 * update check, desktop-opened pages and the manual, and the notices and about box. The fixture
 * starts the simulator with two SMS accounts and a command-service login and points a fresh
 * request object at it. It also routes clock changes to a recording setter and attaches both
 * extension areas. m_dialogs intercepts modal forms and message boxes: queued handlers drive
 * forms, queued answers reply to questions, and it records the texts shown and the documents
 * opened.
 */
#include "app/TFmMain.h"
#include "app/system_commands/TFBUGPOST.h"
#include "app/system_commands/TFmAbout.h"
#include "app/system_commands/system_commands_area.h"
#include "app/system_commands/time_synchronisation.h"
#include "app/system_options.h"
#include "messaging/account/account_area.h"
#include "platform/timesync/clock_setter.h"
#include "platform/timesync/rfc868_client.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/TImgBtn.h"
#include "tests/messaging/triggered_sms_fixture.h"
#include "tests/support/hang_guard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Takes every clock change instead of the machine's clock.
class RecordingClockSetter final : public ClockSetter {
public:
    // Each requested time is recorded, refused ones included, so tests can count attempts. When
    // refuse is set, the reason it writes is what the failure message is expected to end with.
    bool SetLocalClock(const QDateTime &time, QString *reason) override
    {
        times.append(time);
        if (!refuse)
            return true;
        *reason = QStringLiteral("本程序没有修改系统时间的权限。");
        return false;
    }
    QList<QDateTime> times;
    bool refuse = false;
};

// The main window with the system commands and the account area, against the provider
// simulator (with a command-service login).
class SystemCommandsTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        // Balances 100 and 20 and the login's 7 and 30 are the numbers the balance test reads back
        // from the labels.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "accounts": {
                "v100": {"pwd": "pass100", "balance": 100},
                "v200": {"pwd": "pass200", "balance": 20}
            },
            "apiLogins": {"api": {"password": "apipass", "sms": 7, "voice": 30}}
        })")
                                                     .object());
        // The request object's proxies point at the new simulator.
        m_requests = std::make_unique<TWsReqObject>();
        // The global request pointer points at this fixture-owned object for the test's length.
        WsReqObject = m_requests.get();
        GatewayState.ApiLoginName = QStringLiteral("api");
        GatewayState.ApiPassword = QStringLiteral("apipass");
        Account.SmsBalance = 9000;
        Account.TriggerSmsBalance = 9000;
        // With the recording setter installed, a confirmed time correction lands in
        // m_setter.times.
        setClockSetter(&m_setter);
        // An answer may take as long as a busy machine makes it; a test that asks for silence
        // waits for it for a short time of its own (silenceTheServer).
        TimeQueryTimeoutMilliseconds = HangGuardMilliseconds;
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsAccountArea();
        AttachSystemCommands();
    }

    void TearDown() override
    {
        // The window goes first, before the clock setter is unhooked and the base fixture tears
        // down; the default query timeout of 3000 ms is then put back.
        m_window.reset();
        setClockSetter(nullptr);
        TimeQueryTimeoutMilliseconds = 3000;
        TriggeredSmsFixture::TearDown();
    }

    void makeWindow()
    {
        m_window = std::make_unique<TFmMain>();
        m_window->resize(1100, 700);
    }

    // Finds a child of the window by object name. A missing one is reported as a failure that
    // names it.
    template <typename Widget = QWidget>
    Widget *child(const char *name) const
    {
        auto *widget = m_window->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QString label(const char *name) const { return child<QLabel>(name)->text(); }

    // The time server says nothing, and the program waits 300 ms for it.
    void silenceTheServer()
    {
        // Only the 300 ms timeout is changed here; callers put HangGuardMilliseconds back
        // themselves.
        m_simulator->setTimeAnswer(providersim::TimeAnswer::Silence);
        TimeQueryTimeoutMilliseconds = 300;
    }

    // The title of the next modal form, and what it returns.
    void expectModal(QString *title, int result = QDialog::Rejected)
    {
        // The handler writes into the caller's string, so that string must outlive the modal it
        // waits for.
        m_dialogs.queueModal([title, result](QDialog *form) {
            *title = form->windowTitle();
            return result;
        });
    }

    void useTimeServer()
    {
        // Points the time query at the simulator's own time port on the loopback address.
        ASSERT_TRUE(WriteSystemValue(QStringLiteral("TimeServer"), QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(WriteSystemValue(QStringLiteral("TimeServerPort"),
                                     QString::number(m_simulator->ports().time)));
    }

    void clickTimeButton()
    {
        QTest::mouseClick(child<QPushButton>("bsSkinButton21"), Qt::LeftButton);
    }

    std::unique_ptr<TFmMain> m_window;
    RecordingClockSetter m_setter;
};

// One guarded command: its button name, the index into OperatorRights that unlocks it, the refusal
// text shown once the session has started without that right, and the title of the form it opens.
// A null title marks the points-rules command, which calls a service instead of opening a form.
struct GuardedCase {
    const char *button;
    int right;
    const char16_t *refusal;
    const char16_t *title;
};

TEST_F(SystemCommandsTest, GuardedCommandsRefuseOnlyOnceTheSessionStarted)
{
    int pointsRules = 0;
    // Counting the service calls makes the points-rules command's opening observable. Setting the
    // service before makeWindow is also what leaves bsSkinButton111 enabled here.
    Services().OpenPointsRuleSettings = [&pointsRules](QWidget &) { ++pointsRules; };
    makeWindow();
    m_window->show();
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet6")));
    const GuardedCase cases[] = {
        {"bsSkinButton115", 37, u"您没有权限管理操作员，请联系管理。", u"操作员管理"},
        {"bsSkinButton32", 37, u"您没有权限管理操作员，请联系管理。", u"权限管理"},
        {"bsSkinButton31", 43, u"您没有权限修改密码，请联系管理。", u"修改密码"},
        {"bsSkinButton111", 36, u"您没有权限设置消费积分数，请联系管理。", nullptr},
    };
    // The hidden rights button is shown only to be clicked like the others.
    child<QPushButton>("bsSkinButton32")->setVisible(true);
    // Every form shown leaves its title here (a form queued per click would stay queued after
    // a refusal, for a later click, with a title long gone).
    QString title;
    m_dialogs.setDefaultModal([&title](QDialog *form) {
        title = form->windowTitle();
        return int(QDialog::Rejected);
    });
    for (const GuardedCase &row : cases) {
        SCOPED_TRACE(row.button);
        auto *button = child<QPushButton>(row.button);
        ASSERT_TRUE(button->isEnabled());
        // Reports what a click opened: the form's title if the modal count rose, "points" if the
        // service counter rose, else an empty string. Each of the three phases can then be checked
        // against one string.
        const auto click = [&] {
            title.clear();
            const int modals = m_dialogs.modalCount();
            const int points = pointsRules;
            QTest::mouseClick(button, Qt::LeftButton);
            return row.title ? (m_dialogs.modalCount() > modals ? title : QString())
                             : (pointsRules > points ? QStringLiteral("points") : QString());
        };
        const QString opened = row.title ? QString::fromUtf16(row.title) : QStringLiteral("points");

        // Before the session starts, no right is checked, so the command opens even with every
        // right false.
        Session.SessionStarted = false;
        Session.OperatorRights.fill(false);
        EXPECT_EQ(click(), opened);

        // Once the session has started, with no rights, the click opens nothing and only the
        // refusal message appears.
        Session.SessionStarted = true;
        m_dialogs.clear();
        EXPECT_EQ(click(), QString());
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(row.refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));

        // Granting just this row's right is enough to open it again. The next row starts from
        // all-false once more.
        Session.OperatorRights[row.right] = true;
        EXPECT_EQ(click(), opened);
    }
    // Drops the catch-all handler so later modals fall back to m_dialogs' own handling.
    m_dialogs.setDefaultModal(nullptr);
}

TEST_F(SystemCommandsTest, FormsOfLaterAreasStayDisabledUntilTheirServiceArrives)
{
    makeWindow();
    // The points-rules and two later-area buttons stay disabled because no service for them was
    // set before the window was built.
    for (const char *name : {"bsSkinButton111", "bsSkinButton138", "bsSkinButton58"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QPushButton>("bsSkinButton32")->isHidden());
}

TEST_F(SystemCommandsTest, OpenCommandsLogWhereTheyShould)
{
    makeWindow();
    m_window->show();
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet6")));
    Session.SessionStarted = true;
    Session.OperatorRights.fill(false);
    // Only right 43 is granted, which the guarded table pairs with bsSkinButton31.
    Session.OperatorRights[43] = true;
    // Counts syslog rows whose text equals the given one exactly.
    const auto logged = [this](const char16_t *text) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                      {QString::fromUtf16(text)});
    };

    // The log line of the log viewer comes before the viewer opens.
    qint64 whileOpen = -1;
    m_dialogs.queueModal([&](QDialog *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("系统日志管理"));
        // The count is read inside the handler, while the viewer is modal; 1 there shows the row
        // was written before the viewer opened.
        whileOpen = logged(u"系统日志管理。");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(child<QPushButton>("bsSkinButton83"), Qt::LeftButton);
    EXPECT_EQ(whileOpen, 1);

    // The password change logs after its form, whatever the form did.
    m_dialogs.queueModal([&](QDialog *) {
        // 0 while the form is open and 1 afterwards shows the row is written after the form
        // closes, even when it was rejected.
        whileOpen = logged(u"修改短信密码。");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(child<QPushButton>("bsSkinButton31"), Qt::LeftButton);
    EXPECT_EQ(whileOpen, 0);
    EXPECT_EQ(logged(u"修改短信密码。"), 1);

    QString title;
    expectModal(&title);
    QTest::mouseClick(child<QPushButton>("bsSkinButton114"), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("账号注册设置"));
}

TEST_F(SystemCommandsTest, BalanceFillsEveryLabelAndAFailingTriggerAccountStopsIt)
{
    makeWindow();
    // The first refresh copies the simulator's numbers: 100 and 20 for the two accounts, 7 and 30
    // from the command-service login.
    QTest::mouseClick(child<QPushButton>("bsSkinButton30"), Qt::LeftButton);
    EXPECT_EQ(label("Label2"), QStringLiteral("100"));
    EXPECT_EQ(label("Label10"), QStringLiteral("20"));
    EXPECT_EQ(label("Label72"), QStringLiteral("7"));
    EXPECT_EQ(label("Label73"), QStringLiteral("30"));

    // The balances change to 80 and 15 while the trigger password is wrong. Only Label2 then
    // moves, to 80: Label10 keeps 20 and the login labels keep 7 and 30.
    m_simulator->mergeAccounts(QJsonDocument::fromJson(R"({"v100": {"balance": 80},
        "v200": {"balance": 15}})").object());
    GatewayState.TriggerPassword = QStringLiteral("wrong");
    QTest::mouseClick(child<QPushButton>("bsSkinButton30"), Qt::LeftButton);
    EXPECT_EQ(label("Label2"), QStringLiteral("80"));
    EXPECT_EQ(label("Label10"), QStringLiteral("20"));
    EXPECT_EQ(label("Label72"), QStringLiteral("7"));
    EXPECT_EQ(label("Label73"), QStringLiteral("30"));

    // A refused command-service login leaves its labels too.
    GatewayState.TriggerPassword = QStringLiteral("pass200");
    GatewayState.ApiPassword = QStringLiteral("wrong");
    // With the trigger login working again, Label10 moves to 15, while the refused command-service
    // login keeps its labels at 7 and 30. None of these failures shows a message.
    QTest::mouseClick(child<QPushButton>("bsSkinButton30"), Qt::LeftButton);
    EXPECT_EQ(label("Label10"), QStringLiteral("15"));
    EXPECT_EQ(label("Label72"), QStringLiteral("7"));
    EXPECT_EQ(label("Label73"), QStringLiteral("30"));
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
}

// The local clock before the click, the raw 32-bit seconds value the server answers, and the UTC
// time the setter should receive.
struct TimeCase {
    const char *name;
    QDateTime localClock;
    quint32 answer;
    QDateTime expected;
};

TEST_F(SystemCommandsTest, ClockIsSetToTheServersTimeOnlyAfterYes)
{
    useTimeServer();
    makeWindow();
    // wrap is the instant the RFC 868 seconds counter overflows. 0xFFFFFFF6 is 2^32 - 10, so with
    // the local clock 5 s past wrap it must read as wrap - 10. The answer 20, with the local clock
    // 5 s before wrap, must read as wrap + 20.
    const QDateTime wrap(QDate(2036, 2, 7), QTime(6, 28, 16), Qt::UTC);
    const TimeCase cases[] = {
        {"today", QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0), Qt::UTC),
         DateTimeToRfc868(QDateTime(QDate(2026, 12, 12), QTime(9, 31, 40), Qt::UTC)),
         QDateTime(QDate(2026, 12, 12), QTime(9, 31, 40), Qt::UTC)},
        {"before the wrap", wrap.addSecs(5), 0xFFFFFFF6u, wrap.addSecs(-10)},
        {"after the wrap", wrap.addSecs(-5), 20u, wrap.addSecs(20)},
    };
    for (const TimeCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The fixture clock is set to the row's instant, in local time, before the query.
        m_clock.set(row.localClock.toLocalTime());
        m_simulator->setTimeAnswer(providersim::TimeAnswer::Time, row.answer);
        m_setter.times.clear();
        m_dialogs.clear();
        // One Yes is queued for the confirmation question that comes before any clock change.
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        QElapsedTimer click;
        click.start();
        clickTimeButton();
        ASSERT_EQ(m_setter.times.size(), 1);
        // The server's time plus however long the question stayed open: no longer than the
        // click took, however busy the machine.
        const qint64 late = row.expected.msecsTo(m_setter.times[0]);
        EXPECT_GE(late, 0);
        EXPECT_LE(late, click.elapsed());
        // Two messages appear: the question, which holds the server time in local form with YesNo
        // buttons, and then the success notice.
        ASSERT_EQ(m_dialogs.shown().size(), 2);
        EXPECT_TRUE(m_dialogs.shown()[0].text.contains(
            row.expected.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        EXPECT_EQ(m_dialogs.shown()[0].buttons, vcl::Buttons::YesNo);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("系统时间校正成功!"));
    }
    // The question tells the difference from the local clock.
    EXPECT_TRUE(m_dialogs.shown()[0].text.contains(QStringLiteral("本机时间比服务器慢 25 秒。")));

    m_setter.times.clear();
    m_dialogs.clear();
    // Answering No leaves the setter untouched, and the question is the only message.
    m_dialogs.queueAnswer(vcl::Answer::No);
    clickTimeButton();
    EXPECT_TRUE(m_setter.times.isEmpty());
    EXPECT_EQ(m_dialogs.shown().size(), 1);
}

TEST_F(SystemCommandsTest, SilenceShortAnswersAndRefusalsFailAndNeverSucceed)
{
    useTimeServer();
    makeWindow();
    // Yes is the default answer, so a failure here can never come from a declined question.
    for (const auto mode : {providersim::TimeAnswer::Silence, providersim::TimeAnswer::Short}) {
        if (mode == providersim::TimeAnswer::Silence)
            silenceTheServer();
        else
            m_simulator->setTimeAnswer(mode);
        m_dialogs.clear();
        m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
        clickTimeButton();
        EXPECT_TRUE(m_setter.times.isEmpty());
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("系统时间校正失败")));
        // The long timeout comes back after the Silence round, so the Short round is not cut off
        // at 300 ms.
        TimeQueryTimeoutMilliseconds = HangGuardMilliseconds;
    }
    // The last text now comes from the Short round.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("回答不完整")));
    silenceTheServer();
    m_dialogs.clear();
    clickTimeButton();
    // The silence message names the 300 ms the program waited.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("300 毫秒内没有回答")));

    TimeQueryTimeoutMilliseconds = HangGuardMilliseconds;
    m_simulator->setTimeAnswer(providersim::TimeAnswer::Time);
    // The server answers, but the setter refuses. The attempt is still recorded once, the setter's
    // reason is appended to the failure text, and no success notice appears.
    m_setter.refuse = true;
    m_dialogs.clear();
    clickTimeButton();
    EXPECT_EQ(m_setter.times.size(), 1);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("系统时间校正失败：本程序没有修改系统时间的权限。"));
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("系统时间校正成功!")));

    // Without a time server nothing is asked.
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("TimeServer"), QString()));
    m_setter.times.clear();
    m_dialogs.clear();
    clickTimeButton();
    EXPECT_TRUE(m_setter.times.isEmpty());
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("没有设置时间服务器")));
}

TEST_F(SystemCommandsTest, FeedbackClosesOnlyOnSuccessAndShowsAnyOtherReply)
{
    // The feedback host points at the simulator's gateway, with a trailing slash.
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("FeedbackHost"),
                                 m_simulator->gatewayHostEndpoint() + u'/'));
    makeWindow();
    m_window->show();
    // submit opens the feedback form through SpeedButton5 and lets its handler fill the text and
    // press submit. It returns whether the form finished and the result it held at that moment.
    const auto submit = [this](const QString &text) {
        int result = -1;
        bool finished = false;
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *form = qobject_cast<TFBUGPOST *>(dialog);
            EXPECT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("客户问题反馈"));
            EXPECT_EQ(form->bsSkinEdit6->text(), QStringLiteral("v100"));
            QObject::connect(form, &QDialog::finished, form, [&finished] { finished = true; });
            form->bsSkinMemo1->setPlainText(text);
            form->show();
            QTest::mouseClick(form->btnSubmit, Qt::LeftButton);
            result = form->result();
            // Only the first text contains '&', so only the first submission saves a picture.
            if (text.contains(u'&'))
                form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/feedback_form.png"));
            return result;
        });
        QTest::mouseClick(child<QToolButton>("SpeedButton5"), Qt::LeftButton);
        return std::pair{finished, result};
    };

    // The '&', '=' and '?' in the text test the form encoding: the simulator must decode info back
    // unchanged, and the raw body must start with the three fields in order.
    const auto [closed, result] = submit(QStringLiteral("打印小票 & 余额=0?"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("成功"));
    const QJsonObject entry = m_simulator->log().last().toObject();
    EXPECT_EQ(entry.value(u"service").toString(), QStringLiteral("feedback"));
    const QJsonObject params = entry.value(u"params").toObject();
    EXPECT_EQ(params.value(u"action").toString(), QStringLiteral("1"));
    EXPECT_EQ(params.value(u"name").toString(), QStringLiteral("v100"));
    EXPECT_EQ(params.value(u"info").toString(), QStringLiteral("打印小票 & 余额=0?"));
    EXPECT_TRUE(entry.value(u"body").toString().startsWith(QStringLiteral("action=1&name=v100&info=")));

    const QString errorPage = QStringLiteral("<html><body>数据库错误</body></html>");
    // One fault on the feedback service returns an error page as the reply. The form stays open,
    // and the page itself becomes the message text.
    m_simulator->addFault({QStringLiteral("feedback"), QStringLiteral("ly"),
                           QStringLiteral("reply:") + errorPage, 1});
    const auto [closedOnError, resultOnError] = submit(QStringLiteral("再试"));
    EXPECT_FALSE(closedOnError);
    EXPECT_NE(resultOnError, QDialog::Accepted);
    EXPECT_EQ(m_dialogs.lastText(), errorPage);

    // An HTTP 500 fault keeps the form open and names the status in the message.
    m_simulator->addFault({QStringLiteral("feedback"), QStringLiteral("ly"),
                           QStringLiteral("http500"), 1});
    EXPECT_FALSE(submit(QStringLiteral("再试")).first);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("反馈提交失败（HTTP 500）")));

    // With the simulator stopped, the failure is reported as a network error.
    m_simulator->stop();
    EXPECT_FALSE(submit(QStringLiteral("再试")).first);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("反馈提交失败，网络错误：")));
}

// Version-file text (null means no file at all), the expected message and its icon.
struct UpdateCase {
    const char *name;
    const char *fileContent;
    const char16_t *message;
    vcl::Icon icon;
};

TEST_F(SystemCommandsTest, OnlineUpdateReportsNewerEqualAndUnreadableVersions)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    makeWindow();
    const QString versionFile = homePath(QStringLiteral("newest.txt"));
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("UpdateVersionFile"), versionFile));
    const UpdateCase cases[] = {
        {"newer", "1.3\n", u"有新版本（1.3），请安装新版本。", vcl::Icon::Information},
        {"equal", "1.2.0.0\n", u"您当前使用的已是最新版本。", vcl::Icon::Information},
        {"unreadable", nullptr, u"找不到Update.dll，程序文件可能损坏，请重新安装程序。",
         vcl::Icon::Error},
    };
    for (const UpdateCase &row : cases) {
        SCOPED_TRACE(row.name);
        QFile::remove(versionFile);
        if (row.fileContent) {
            QFile file(versionFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.fileContent);
        }
        m_dialogs.clear();
        child<QAction>("N33")->trigger();
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(row.message));
        EXPECT_EQ(m_dialogs.shown()[0].icon, row.icon);
        // Each outcome is a single message box with no modal form, and nothing is opened on the
        // desktop.
        EXPECT_EQ(m_dialogs.modalCount(), 0);
    }
    EXPECT_TRUE(m_dialogs.openedDocuments().isEmpty());
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(SystemCommandsTest, PagesAndManualOpenThroughTheDesktopOrSayWhyNot)
{
    makeWindow();
    m_window->show();
    // Unset addresses and a missing manual are told, nothing is opened.
    child<QAction>("N40")->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("没有设置公司主页的地址（system.ini 的 HomePage）。"));
    child<QAction>("N45")->trigger();
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("找不到用户手册：")));
    EXPECT_TRUE(m_dialogs.openedDocuments().isEmpty());

    ASSERT_TRUE(WriteSystemValue(QStringLiteral("HomePage"), QStringLiteral("http://127.0.0.1:9/")));
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("AdvertisementPage"),
                                 QStringLiteral("http://127.0.0.1:9/gg.htm")));
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("MessengerPage"),
                                 QStringLiteral("http://127.0.0.1:9/im")));
    // An empty file is enough for the manual to be found and opened.
    const QString manual = homePath(QStringLiteral("QuenlowOstrel操作手册.doc"));
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_dialogs.clear();
    // Six openers give six documents in order: home page, manual, advertisement page, then the
    // messenger page three times, from bsSkinButton33, SpeedButton2 and actMessenger.
    child<QAction>("N40")->trigger();
    child<QAction>("N45")->trigger();
    QTest::mouseClick(child<TImgBtn>("Image1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("bsSkinButton33"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("SpeedButton2"), Qt::LeftButton);
    child<QAction>("actMessenger")->trigger();
    // "1.系统公告" and "电话我们客服" do nothing.
    QTest::mouseClick(child<QPushButton>("bsSkinURLEdit1"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.openedDocuments(),
              (QStringList{QStringLiteral("http://127.0.0.1:9/"), manual,
                           QStringLiteral("http://127.0.0.1:9/gg.htm"),
                           QStringLiteral("http://127.0.0.1:9/im"),
                           QStringLiteral("http://127.0.0.1:9/im"),
                           QStringLiteral("http://127.0.0.1:9/im")}));
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    // A page the desktop cannot open says so.
    m_dialogs.setDocumentsOpen(false);
    child<QAction>("N40")->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("无法打开公司主页：http://127.0.0.1:9/"));
}

TEST_F(SystemCommandsTest, NoticesAndAboutBoxCarryTheHotline)
{
    // The hotline must show up both in the fourth point of the first notice and on the about box.
    MainWindowState.ServiceHotline = QStringLiteral("400-800-1234");
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("HomePage"), QStringLiteral("http://127.0.0.1:9/")));
    makeWindow();
    m_window->show();
    QStringList memo;
    QString title;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *news = qobject_cast<TFormnews *>(dialog);
        EXPECT_NE(news, nullptr);
        title = dialog->windowTitle();
        memo = news->bsSkinMemo1->toPlainText().split(u'\n');
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(child<QPushButton>("bsSkinURLEdit3"), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Quenlow新闻"));
    ASSERT_EQ(memo.size(), 5);
    EXPECT_EQ(memo[0], QStringLiteral("    使用注意事项"));
    EXPECT_EQ(memo[2], QStringLiteral("    2、22点到次日8点暂时不要提交短信；"));
    EXPECT_TRUE(memo[4].startsWith(QStringLiteral("    4、")));
    EXPECT_TRUE(memo[4].contains(QStringLiteral("400-800-1234")));

    // The other two notice buttons open the same form with 4 and 7 lines.
    for (const auto &[name, lines] : {std::pair{"bsSkinURLEdit2", 4}, std::pair{"bsSkinURLEdit4", 7}}) {
        m_dialogs.queueModal([&](QDialog *dialog) {
            memo = qobject_cast<TFormnews *>(dialog)->bsSkinMemo1->toPlainText().split(u'\n');
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        EXPECT_EQ(memo.size(), lines) << name;
    }

    // The about box from the menu and from the notice area; its home page label opens the page.
    for (int road = 0; road < 2; ++road) {
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *about = qobject_cast<TFmAbout *>(dialog);
            EXPECT_NE(about, nullptr);
            EXPECT_EQ(about->windowTitle(), QStringLiteral("关于"));
            EXPECT_EQ(about->lblProductname->text(), QStringLiteral("QuenlowCRM管理系统"));
            EXPECT_EQ(about->lblTel->text(), QStringLiteral("400-800-1234"));
            EXPECT_EQ(about->lblHomePage->text(), QStringLiteral("http://127.0.0.1:9/"));
            about->show();
            QTest::mouseClick(about->lblHomePage, Qt::LeftButton);
            about->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/about_box.png"));
            return int(QDialog::Accepted);
        });
        if (road == 0)
            child<QAction>("N35")->trigger();
        else
            QTest::mouseClick(child<QPushButton>("bsSkinURLEdit5"), Qt::LeftButton);
    }
    EXPECT_EQ(m_dialogs.openedDocuments().size(), 2);
    EXPECT_EQ(m_dialogs.modalCount(), 5);
}

TEST_F(SystemCommandsTest, SystemPageAndNoticeAreaPictures)
{
    makeWindow();
    m_window->show();
    // The balance refresh fills the labels before the pictures; each 50 ms wait lets the newly
    // chosen page paint before grab.
    QTest::mouseClick(child<QPushButton>("bsSkinButton30"), Qt::LeftButton);
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet6")));
    QTest::qWait(50);
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/system_page.png"));
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet1")));
    QTest::qWait(50);
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/notice_area.png"));
    EXPECT_TRUE(child<QWidget>("NoticeArea")->isVisible());
}

} // namespace
