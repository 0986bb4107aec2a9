/*
 * Exercises TConferencePage end to end: cleaning of the participant and listener memos, limit
 * checks, the voice-balance query, the confirmation dialog, the SendConfer request to the
 * simulated provider API and the row written to HYsend. SetUp opens the test database, publishes
 * the data modules through the dmSMS and DataModule1 globals, starts the simulator with one API
 * login and one forbidden phrase, and shows the page. TearDown undoes all of this in reverse
 * order. Clicks go through QueuedClick, with dialog answers and modal handlers queued first.
 * Results come from the recorded dialogs, the simulator's log and sent list, and HYsend rows, and
 * a last test checks the SendConferCommand text on its own.
 */
#include "core/provider_state.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "messaging/api_commands.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/voice/TConferencePage.h"
#include "tests/support/database_fixture.h"
#include "tests/support/provider_under_test.h"
#include "tests/support/queued_input.h"

#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QXmlStreamReader>

namespace {

// %1 takes the voice balance the query reports; arg(3) is exactly enough for three people in the
// balance test.
const QString VoiceBalanceReply = QStringLiteral(
    "reply:<Root><Code>0000</Code><Message>操作成功</Message><SMS>0</SMS><Voice>%1</Voice></Root>");

class ConferencePageTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // Built over the module that was just opened, so both globals reach the same database.
        m_dataModule = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_dataModule.get();
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "apiLogins": {"demo": {"password": "api pass", "sms": 50, "voice": 1000}},
            "phrases": ["违禁词"]
        })").object());
        GatewayState.ApiLoginName = QStringLiteral("demo");
        GatewayState.ApiPassword = QStringLiteral("api pass");
        m_page = std::make_unique<TConferencePage>();
        // The page writes its send result into this label, where the tests read it back.
        m_page->pnlSendResponse = &m_response;
        m_page->resize(900, 620);
        m_page->show();
    }

    void TearDown() override
    {
        // The page goes first, then the simulator, and each global is cleared before its object is
        // destroyed, so no global points at a freed module.
        m_page.reset();
        m_simulator.reset();
        DataModule1 = nullptr;
        m_dataModule.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    static QString numbers(const char *prefix, int count)
    {
        // The prefix plus the index padded to 8 digits, joined by commas; numbers("139", 2) gives
        // 13900000000,13900000001.
        QStringList list;
        for (int index = 0; index < count; ++index)
            list << QString::fromLatin1(prefix) + QStringLiteral("%1").arg(index, 8, 10, QChar(u'0'));
        return list.join(u',');
    }

    // Presses "发送" and answers the confirmation.
    void send(vcl::Answer answer = vcl::Answer::Yes)
    {
        // The answer is queued before the click because the confirmation opens while the click is
        // being handled.
        m_dialogs.queueAnswer(answer);
        QueuedClick(m_page->bsSkinButton201);
    }

    // The SendConfer commands the provider received.
    QStringList conferCommands() const
    {
        QStringList commands;
        // Keeps only the API requests whose Command text names the SendConfer function, skipping
        // the balance and phrase requests.
        for (const QJsonValue &entry : m_simulator->log()) {
            const QString command =
                entry.toObject().value(u"params").toObject().value(u"Command").toString();
            if (command.contains(QStringLiteral("<Function>SendConfer</Function>")))
                commands << command;
        }
        return commands;
    }

    QStringList rows(const QString &columns)
    {
        QStringList values;
        // Only the first selected column is read, so callers pass one concatenated expression;
        // ordering by id keeps rows in insert order.
        QSqlQuery query = RunStatement(m_module->connWX.database(),
                                       QStringLiteral("SELECT ") + columns
                                           + QStringLiteral(" FROM HYsend ORDER BY id"));
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    void setStartTime()
    {
        // Fills the start-time dialog, presses its OK, and hands its result back as the modal
        // result.
        m_dialogs.queueModal([](QDialog *form) {
            auto *setup = static_cast<TFmDssendTimeSetup *>(form);
            setup->DateTimePicker1->setDate(QDate(2026, 12, 24));
            setup->DateTimePicker2->setTime(QTime(20, 30));
            setup->btnOKClick();
            return setup->result();
        });
        QueuedClick(m_page->bsSkinButton202);
    }

    void grab(const char *name)
    {
        // Creates the output directory first, since the save fails if it is missing.
        QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
        m_page->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + QLatin1String(name));
    }

    std::unique_ptr<TDataModule1> m_dataModule;
    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TConferencePage> m_page;
    // The page holds a pointer to this label; TearDown resets m_page before the fixture members
    // are destroyed, so the page never outlives it.
    QLabel m_response;
};

TEST_F(ConferencePageTest, LinesWithoutCommasRunTogetherAndTheDashIsKept)
{
    m_page->bsSkinMemo2->setPlainText(QStringLiteral("13800138000\n13900139000"));
    // The character 一 between 010 and the digits becomes a dash, and abc is dropped.
    m_page->bsSkinMemo3->setPlainText(QStringLiteral("010一12345678,abc,13700137000"));
    send();
    // The two comma-less lines join into one over-long number, which is dropped. That leaves no
    // participants, so the send stops before anything reaches the provider.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入会议参与者的手机号码。"));
    EXPECT_TRUE(m_page->bsSkinMemo2->toPlainText().isEmpty());
    // The cleaned memo puts a line break before each comma.
    EXPECT_EQ(m_page->bsSkinMemo3->toPlainText(), QStringLiteral("010-12345678\n,13700137000"));
    EXPECT_EQ(m_page->bsSkinStatusPanel5->text(),
              QStringLiteral("参会人数15人，已经增加  0  人。旁听人数50人,已经增加   2   人。"));
    EXPECT_TRUE(m_simulator->log().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("id")).isEmpty());

    // "非法号码过滤" alone cleans the same way.
    m_page->bsSkinMemo2->setPlainText(QStringLiteral("13800138000,\n13900139000, 12"));
    // The filter button alone keeps 2 participants and drops the too-short "12".
    QueuedClick(m_page->bsSkinButton191);
    EXPECT_EQ(m_page->bsSkinMemo2->toPlainText(), QStringLiteral("13800138000\n,13900139000"));
    EXPECT_EQ(m_page->bsSkinStatusPanel5->text(),
              QStringLiteral("参会人数15人，已经增加  2  人。旁听人数50人,已经增加   2   人。"));

    // Typing updates the tip counter: 2 of 30.
    QTest::keyClicks(m_page->bsSkinMemo4, QStringLiteral("hi"));
    EXPECT_EQ(m_page->bsSkinStatusPanel3->text(),
              QStringLiteral("计费方式：每个手机号码，每分钟1条,提示音30个字内。提示音字数:2/30"));
    // Characters, not UTF-16 units.
    m_page->bsSkinMemo4->setPlainText(QStringLiteral("欢迎𠀀"));
    // 欢迎 plus 𠀀 make 3 characters, although 𠀀 is a surrogate pair and QString::length would give
    // 4.
    EXPECT_TRUE(m_page->bsSkinStatusPanel3->text().endsWith(QStringLiteral("提示音字数:3/30")));
}

TEST_F(ConferencePageTest, LimitsAreCheckedInOrder)
{
    const struct {
        int participants;
        int listeners;
        int tipLength;
        QString refusal;
    } cases[] = {
        {15, 50, 30, QString()},
        {16, 51, 0, QStringLiteral("会议参与者人数不能超过15人。")},
        {15, 51, 0, QStringLiteral("会议旁听者人数不能超过50人。")},
        {1, 0, 31, QStringLiteral("会议提示音字数超过30字，不能发送。")},
        {1, 0, 0, QString()},
    };
    // Each row is participants, listeners, tip length and the expected refusal; an empty refusal
    // means every limit passes.
    for (const auto &each : cases) {
        m_dialogs.clear();
        m_page->bsSkinMemo2->setPlainText(numbers("138", each.participants));
        m_page->bsSkinMemo3->setPlainText(numbers("139", each.listeners));
        m_page->bsSkinMemo4->setPlainText(QStringLiteral("会").repeated(each.tipLength));
        if (each.refusal.isEmpty()) {
            // Declined at the confirmation, which counts everyone.
            send(vcl::Answer::No);
            // The confirmation counts participants and listeners together; 15 and 50 give 65.
            EXPECT_TRUE(m_dialogs.lastText().startsWith(
                QStringLiteral("\n此次会议共 %1 人\n").arg(each.participants + each.listeners)))
                << m_dialogs.lastText().toStdString();
            // No start time is set, so the confirmation has no scheduled wording.
            EXPECT_FALSE(m_dialogs.lastText().contains(QStringLiteral("定时")));
        } else {
            // Refusals come before the confirmation, so no answer is queued. With 16 and 51, only
            // the participant limit is reported, because it is checked first.
            QueuedClick(m_page->bsSkinButton201);
            EXPECT_EQ(m_dialogs.lastText(), each.refusal) << each.participants;
        }
    }
    EXPECT_TRUE(conferCommands().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("id")).isEmpty());
}

TEST_F(ConferencePageTest, VoiceBalanceMustCoverEveryoneAndAFailedQueryStops)
{
    m_page->bsSkinMemo2->setPlainText(numbers("138", 2));
    m_page->bsSkinMemo3->setPlainText(numbers("139", 1));
    // A balance of 2 against 2 participants plus 1 listener: 2 < 3, so the conference is refused.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           VoiceBalanceReply.arg(2), 1});
    QueuedClick(m_page->bsSkinButton201);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("余额不足，不能召开会议。"));

    // A dropped balance query stops the send outright instead of going ahead.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           QStringLiteral("close"), 1});
    QueuedClick(m_page->bsSkinButton201);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("查询语音余额失败，请重试。"));
    EXPECT_TRUE(conferCommands().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("id")).isEmpty());

    // A balance of 3 exactly covers the three people, so the conference goes ahead.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           VoiceBalanceReply.arg(3), 1});
    send();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("召开语音会议:发送成功！"));
    EXPECT_EQ(conferCommands().size(), 1);

    // A forbidden phrase in the tip stops before the balance is asked.
    m_simulator->clearLog();
    m_page->bsSkinMemo4->setPlainText(QStringLiteral("违禁词"));
    QueuedClick(m_page->bsSkinButton201);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("包含非法短语：\n违禁词"));
    // Only one request, the one that found the phrase, reaches the log.
    EXPECT_EQ(m_simulator->log().size(), 1);
}

TEST_F(ConferencePageTest, AcceptedConferenceIsRecordedWithEachRoleAndAnEscapedTip)
{
    // Every XML special character, so the command must escape them, while the row and the sent
    // records keep them as typed.
    const QString tip = QStringLiteral("<&>'\"");
    m_page->bsSkinMemo2->setPlainText(QStringLiteral("13800138000,13800138001"));
    m_page->bsSkinMemo3->setPlainText(QStringLiteral("0571-88886666"));
    m_page->bsSkinMemo4->setPlainText(tip);
    send();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("召开语音会议:发送成功！"));
    EXPECT_EQ(m_response.text(), QStringLiteral("发送成功！"));

    const QStringList commands = conferCommands();
    ASSERT_EQ(commands.size(), 1);
    // Reading to the end with QXmlStreamReader proves that the command is well-formed XML.
    QXmlStreamReader reader(commands.first());
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError());
    // No start time is set, so the command carries no Time element.
    EXPECT_FALSE(commands.first().contains(QStringLiteral("Time")));

    const QJsonArray sent = m_simulator->sent();
    // One sent record per person, participants first and then the listener, each with the tip as
    // its content.
    ASSERT_EQ(sent.size(), 3);
    QStringList seats;
    for (const QJsonValue &seat : sent) {
        const QJsonObject record = seat.toObject();
        seats << record.value(u"mobile").toString() + u'/' + record.value(u"role").toString();
        EXPECT_EQ(record.value(u"content").toString(), tip);
    }
    EXPECT_EQ(seats, (QStringList{QStringLiteral("13800138000/participant"),
                                  QStringLiteral("13800138001/participant"),
                                  QStringLiteral("0571-88886666/listener")}));
    // The provider's id as it wrote it.
    const QString searchId = sent.at(0).toObject().value(u"searchId").toString();
    EXPECT_EQ(searchId, QStringLiteral("C1"));
    // phonecy stores the memo's line breaks as \r\n, cynum 2 and ptnum 1 count the two roles,
    // SendType is the immediate kind, and IsValid holds the provider's message.
    EXPECT_EQ(rows(QStringLiteral("phonecy || '|' || phonept || '|' || cynum || '|' || ptnum || '|' "
                                  "|| tipconn || '|' || SendType || '|' || dstime || '|' || IsValid "
                                  "|| '|' || rid || '|' || rcode")),
              QStringList{QStringLiteral("13800138000\r\n,13800138001|0571-88886666|2|1|")
                          + tip
                          + QStringLiteral("|即时会议|1899-12-30 00:00:00|发送成功！|") + searchId
                          + QStringLiteral("|0000")});
    // The memos keep their cleaned numbers.
    EXPECT_EQ(m_page->bsSkinMemo2->toPlainText(), QStringLiteral("13800138000\n,13800138001"));
    EXPECT_EQ(m_page->bsSkinMemo4->toPlainText(), tip);
}

TEST_F(ConferencePageTest, StartTimeIsRecordedOnlyAndTheConfirmationSaysSo)
{
    m_page->bsSkinMemo2->setPlainText(QStringLiteral("13800138000"));
    setStartTime();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("设定成功。"));
    // The panel and label show the chosen start time once it is set.
    EXPECT_TRUE(m_page->bsSkinPanel130->isVisible());
    EXPECT_EQ(m_page->bsSkinStdLabel69->text(), QStringLiteral("2026-12-24 20:30:00"));
    m_page->bsSkinMemo4->setPlainText(QStringLiteral("欢迎参加周会"));
    grab("conference_page.png");

    // "取消定时" answered No keeps the time.
    m_dialogs.queueAnswer(vcl::Answer::No);
    QueuedClick(m_page->bsSkinButton206);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("取消定时发送后，将实时召开会议，确定取消？"));
    EXPECT_TRUE(m_page->bsSkinPanel130->isVisible());

    send();
    const auto &shown = m_dialogs.shown();
    // The last dialog is the send result, so the confirmation is the one before it.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.at(shown.size() - 2).caption, QStringLiteral("提示信息"));
    EXPECT_TRUE(shown.at(shown.size() - 2).text.contains(
        QStringLiteral("\n此次会议共 1 人\n会议将在确认后立即召开，定时时间仅作记录。\n")));
    // The row records the scheduled kind and the chosen time.
    EXPECT_EQ(rows(QStringLiteral("SendType || '|' || dstime")),
              QStringList{QStringLiteral("定时会议|2026-12-24 20:30:00")});
    ASSERT_EQ(conferCommands().size(), 1);
    // One receiving number leaves no line break inside ReceiveNum, so the command has 12 lines,
    // against 13 in the command test below.
    EXPECT_EQ(conferCommands().first().split(QStringLiteral("\r\n")).size(), 12);
    EXPECT_FALSE(conferCommands().first().contains(QStringLiteral("Time")));
    // An accepted conference clears the start time and hides its panel.
    EXPECT_FALSE(m_page->ScheduledConferenceTime.isValid());
    EXPECT_FALSE(m_page->bsSkinPanel130->isVisible());
}

TEST_F(ConferencePageTest, RefusalsAndDroppedConnectionsAreRecorded)
{
    m_page->bsSkinMemo2->setPlainText(QStringLiteral("13800138000"));
    // The first fault answers the balance query, and the second refuses the conference request
    // with code 1002.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           VoiceBalanceReply.arg(10), 1});
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           QStringLiteral("reply:<Root><Code>1002</Code><Message>余额不足</Message>"
                                          "</Root>"),
                           1});
    send();
    // The dialog shows the fixed prefix followed by the provider's Message, and the label shows
    // the Message alone.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("召开语音会议:余额不足"));
    EXPECT_EQ(m_response.text(), QStringLiteral("余额不足"));

    // The connection drops on the conference request: the row says so, the time stays.
    setStartTime();
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           VoiceBalanceReply.arg(10), 1});
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           QStringLiteral("close"), 1});
    send();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("召开语音会议:访问网络失败。"));
    // COALESCE turns NULL into ''. The refusal stores its Message and Code with no rid, while the
    // dropped connection stores only the failure text.
    EXPECT_EQ(rows(QStringLiteral("IsValid || '|' || COALESCE(rid, '') || '|' || COALESCE(rcode, '')")),
              (QStringList{QStringLiteral("余额不足||1002"), QStringLiteral("访问网络失败。||")}));
    // Unlike an accepted conference, a failed one keeps the start time and its panel.
    EXPECT_TRUE(m_page->ScheduledConferenceTime.isValid());
    EXPECT_TRUE(m_page->bsSkinPanel130->isVisible());
    EXPECT_TRUE(m_simulator->sent().isEmpty());

    // No row can be written: nothing goes to the provider.
    RunStatement(m_module->connWX.database(), QStringLiteral("DROP TABLE HYsend"));
    m_simulator->clearLog();
    send();
    // The dialog still starts with the prefix, whatever text the database error carries.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("召开语音会议:")));
    EXPECT_TRUE(conferCommands().isEmpty());

    // Without right 22 nothing is asked.
    m_simulator->clearLog();
    Session.SessionStarted = true;
    QueuedClick(m_page->bsSkinButton201);
    // Not even the phrase check or the balance query is sent.
    EXPECT_TRUE(m_simulator->log().isEmpty());
}

TEST(ConferenceCommand, TwelveLinesWithEscapedValues)
{
    // Arguments are login, password, participants, listeners and tip. The participants hold a
    // \r\n, so ReceiveNum spans two lines and the split gives 13; & and < become entities, the
    // title is fixed, and SignedData and AuditorNum are empty here.
    const QStringList lines =
        SendConferCommand(QStringLiteral("d&m"), QStringLiteral("p<w"),
                          QStringLiteral("13800138000\r\n,13900139000"), QString(),
                          QStringLiteral("a<b"))
            .split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<Root>"),
                         QStringLiteral("<Function>SendConfer</Function>"),
                         QStringLiteral("<LoginName>d&amp;m</LoginName>"),
                         QStringLiteral("<Password>p&lt;w</Password>"),
                         QStringLiteral("<SignedData></SignedData>"),
                         QStringLiteral("<RequestData>"),
                         QStringLiteral("<Title>标题</Title>"),
                         QStringLiteral("<ReceiveNum>13800138000"),
                         QStringLiteral(",13900139000</ReceiveNum>"),
                         QStringLiteral("<AuditorNum></AuditorNum>"),
                         QStringLiteral("<TipVoice>a&lt;b</TipVoice>"),
                         QStringLiteral("</RequestData>"),
                         QStringLiteral("</Root>"),
                     }));
}

} // namespace
