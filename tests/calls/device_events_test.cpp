/*
 * Runs scripted voice box events through the main window and checks the call log rows in ldxx, the
 * call windows' statuses, the duration timer, the digit read-out, recordings and message boxes.
 * CallScenarios is a table of scripts with their expected rows, closing statuses and message;
 * rows() reads ldxx back as one comparable line per row, with the recording reduced to its length
 * in seconds by WaveSeconds. The DeviceEvents tests drive the same fixture directly and look at
 * CallState, ChannelHandles and the box's playback log. The test clock reads 09:30:00 when each
 * test starts, as the expected rows show.
 */
#include "calls/device_events.h"
#include "core/channeldata.h"
#include "data/sql_statement.h"
#include "tests/calls/device_events_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>

#include <sndfile.h>

namespace {

// Seconds of sound in a wave file; -1 when it cannot be read as one.
double WaveSeconds(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    // Length is frames over sample rate, e.g. 56000 frames at 8000 Hz give 7 seconds; a zero rate
    // gives -1 instead of a division by zero.
    return info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : -1;
}

struct CallScenario {
    const char *name;
    QStringList script;
    // Each row: ztype|phone|phone1|ctime's time|timeld|timejt|timelen|recording, where the
    // recording is "-" for an empty lyfilename, else the seconds of its wave file.
    QStringList rows;
    // The status each call window showed when it closed, in the order they closed.
    QStringList windows;
    // A text a message box showed, or empty for none.
    QString message;
};

std::ostream &operator<<(std::ostream &stream, const CallScenario &scenario)
{
    return stream << scenario.name;
}

class CallScenarios : public DeviceEventsFixture,
                      public ::testing::WithParamInterface<CallScenario> {
protected:
    QStringList rows()
    {
        QStringList result;
        QSqlQuery query = RunStatement(
            m_module->connClient.database(),
            QStringLiteral("SELECT ztype, phone, phone1, ctime, timeld, timejt, timelen, "
                           "lyfilename FROM ldxx ORDER BY id"));
        while (query.next()) {
            const QString file = query.value(7).toString();
            const QString recording =
                file.isEmpty() ? QStringLiteral("-") : QString::number(WaveSeconds(file));
            // mid(11) drops the first 11 characters of ctime, so only the time of day, such as
            // 09:30:00, is compared.
            result << QStringList{query.value(0).toString(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toString().mid(11),
                                  query.value(4).toString(), query.value(5).toString(),
                                  query.value(6).toString(), recording}
                          .join(u'|');
        }
        return result;
    }
};

TEST_P(CallScenarios, LeaveTheirRows)
{
    const CallScenario &scenario = GetParam();
    // Only a scenario with a message blocks the recording folder; UncreatableRecordFolder then
    // expects a row whose recording is "-" and exactly one message box.
    if (!scenario.message.isEmpty()) {
        // A file where the day's recording folder belongs.
        QFile blocker(homePath(QStringLiteral("wavfile")));
        // Opening for writing creates the empty file, and it stays on disk after blocker closes at
        // the end of the block.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    run(scenario.script);
    EXPECT_EQ(rows(), scenario.rows);
    QStringList statuses;
    for (const ClosedCallWindow &window : m_closed)
        statuses << window.status;
    EXPECT_EQ(statuses, scenario.windows);
    if (scenario.message.isEmpty()) {
        EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.lastText().toStdString();
    } else {
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_TRUE(m_dialogs.lastText().startsWith(scenario.message))
            << m_dialogs.lastText().toStdString();
    }
    // Each scenario must end with no call window left open.
    EXPECT_EQ(FmLdAlert.data(), nullptr);
}

const QString Answered = QStringLiteral("来电通话结束");

// AnsweredIncoming, traced: ring at 09:30:00, offhook at 09:30:02, onhook at 09:30:09, so timeld
// is the ring, timejt the onhook and timelen 7 the offhook-to-onhook time, matched by a 7-second
// recording. In Outgoing, ctime is the ringback at 09:30:03, timejt the onhook at 09:30:12, and
// timelen 5 runs from the answer at 09:30:06 to the hangup at 09:30:11. Its recording's 6 seconds
// match answer to onhook. A script without a ring, such as MissedWithoutCallerId, opens no window.
INSTANTIATE_TEST_SUITE_P(
    DeviceEvents, CallScenarios,
    ::testing::Values(
        CallScenario{"AnsweredIncoming",
                     {"ring 1 13800138000", "+2", "offhook 1", "+7", "onhook 1", "close"},
                     {"来电|13800138000|13800138000|09:30:00|09:30:00|09:30:09|7|7"},
                     {Answered}, {}},
        CallScenario{"MissedWithoutCallerId",
                     {"+4", "missed 1"},
                     {"未接|闪电号码，号码无|闪电号码，号码无|09:30:04|09:30:04||0|-"},
                     {}, {}},
        CallScenario{"MissedWithCallerId",
                     {"ring 1 13800138000", "+9", "missed 1", "close"},
                     {"未接|13800138000|13800138000|09:30:00|09:30:00||0|-"},
                     {"未接来电"}, {}},
        CallScenario{"Outgoing",
                     {"dialtone 1", "+1", "dial 1 02087654321", "+2", "ringback 1", "+3",
                      "answer 1", "+5", "hangup 1", "+1", "onhook 1", "close"},
                     {"去电|02087654321|02087654321|09:30:03|09:30:03|09:30:12|5|6"},
                     {QStringLiteral("去电通话结束")}, {}},
        CallScenario{"BusyOutgoing",
                     {"dialtone 1", "dial 1 95555", "ringback 1", "+4", "busy 1", "onhook 1",
                      "close"},
                     {"去电|95555|95555|09:30:00|09:30:00|09:30:04|0|-"},
                     {QStringLiteral("去电通话结束")}, {}},
        CallScenario{"MobileWithLeadingZero",
                     {"ring 1 013800138000", "offhook 1", "+3", "onhook 1", "close"},
                     {"来电|13800138000|013800138000|09:30:00|09:30:00|09:30:03|3|3"},
                     {Answered}, {}},
        CallScenario{"OnHookDuringPendingDial",
                     {"dialtone 1", "dial 1 95555", "+3", "onhook 1"},
                     {},
                     {}, {}},
        CallScenario{"AbandonedDialThenIncoming",
                     {"dialtone 1", "dial 1 95555", "onhook 1", "ring 1 13900139000",
                      "offhook 1", "+4", "onhook 1", "close"},
                     {"来电|13900139000|13900139000|09:30:00|09:30:00|09:30:04|4|4"},
                     {Answered}, {}},
        CallScenario{"CallerIdEndsAPendingDial",
                     {"dialtone 1", "ring 1 13900139000", "offhook 1", "+2", "onhook 1",
                      "close"},
                     {"来电|13900139000|13900139000|09:30:00|09:30:00|09:30:02|2|2"},
                     {Answered}, {}},
        CallScenario{"WindowClosedBeforeTheHangUp",
                     {"ring 1 13800138000", "offhook 1", "+3", "close", "+2", "onhook 1"},
                     {"来电|13800138000|13800138000|09:30:00|09:30:00|09:30:05|5|5"},
                     {QStringLiteral("来电")}, {}},
        CallScenario{"RemoteEventsWithoutAWindow",
                     {"answer 1", "hangup 1", "busy 1"},
                     {},
                     {}, {}},
        CallScenario{"UncreatableRecordFolder",
                     {"ring 1 13800138000", "offhook 1", "+2", "onhook 1", "close"},
                     {"来电|13800138000|13800138000|09:30:00|09:30:00|09:30:02|2|-"},
                     {Answered},
                     QStringLiteral("Cannot   create  ")}),
    [](const ::testing::TestParamInfo<CallScenario> &info) {
        // Each scenario's name becomes its test name, so names must be unique and valid test
        // identifiers.
        return std::string(info.param.name);
    });

using DeviceEvents = DeviceEventsFixture;

TEST_F(DeviceEvents, CallWindowShowsTheCall)
{
    // The leading zero is dropped from the shown number but remembered in CallState; the next
    // call, an outgoing one, clears the flag.
    run({"ring 1 013800138000", "close"});
    ASSERT_EQ(m_closed.size(), 1U);
    EXPECT_EQ(m_closed[0].number, QStringLiteral("13800138000"));
    EXPECT_EQ(m_closed[0].caption, QStringLiteral("来电"));
    EXPECT_TRUE(CallState.HadLeadingZero);
    EXPECT_EQ(CallState.CallStartTime, m_clock.now());

    run({"dialtone 1", "dial 1 8765432", "ringback 1", "close"});
    ASSERT_EQ(m_closed.size(), 2U);
    EXPECT_EQ(m_closed[1].number, QStringLiteral("8765432"));
    EXPECT_EQ(m_closed[1].region, QStringLiteral("本地座机"));
    EXPECT_EQ(m_closed[1].caption, QStringLiteral("去电"));
    EXPECT_FALSE(CallState.HadLeadingZero);
}

TEST_F(DeviceEvents, DurationRunsFromTheAnswerToTheHangUp)
{
    run({"ring 1 13800138000", "+3", "close"});
    run({"ring 1 13800138000", "+3", "offhook 1", "+4", "close"});
    run({"dialtone 1", "dial 1 95555", "ringback 1", "answer 1", "+6", "hangup 1", "+5",
         "close"});
    // First window: never answered, timer off, shows 0. Second: offhook then 4 seconds, timer on,
    // and its next tick shows 4. Third: the hangup stops the timer at the 6 seconds after the
    // answer, so the 5 seconds after the hangup are not counted.
    ASSERT_EQ(m_closed.size(), 3U);
    EXPECT_FALSE(m_closed[0].durationRunning);
    EXPECT_EQ(m_closed[0].seconds, QStringLiteral("0"));
    EXPECT_TRUE(m_closed[1].durationRunning);
    EXPECT_EQ(m_closed[1].seconds, QStringLiteral("4"));
    EXPECT_FALSE(m_closed[2].durationRunning);
    EXPECT_EQ(m_closed[2].seconds, QStringLiteral("6"));
}

TEST_F(DeviceEvents, AbandonedDialIsForgottenAtTheOnHook)
{
    // A dial with no ringback stays pending with its number until the onhook.
    run({"dialtone 1", "dial 1 95555"});
    EXPECT_TRUE(CallState.IsDialPending);
    EXPECT_EQ(CallState.CurrentPhone, QStringLiteral("95555"));
    run({"onhook 1"});
    EXPECT_FALSE(CallState.IsDialPending);
}

TEST_F(DeviceEvents, ReadOutPlaysEachDigitInOrder)
{
    QTimer *timer = ReadOutTimer();
    ASSERT_NE(timer, nullptr);
    // Digits are played 600 ms apart; the test calls Timer3Timer itself instead of waiting.
    EXPECT_EQ(timer->interval(), 600);
    const QString number = QStringLiteral("13800138000");
    run({"ring 1 " + number, "close"});
    EXPECT_TRUE(timer->isActive());
    // One tick per digit of the 11-digit number; the timer stops after the last one.
    for (int tick = 0; tick < 11; ++tick)
        Timer3Timer();
    EXPECT_FALSE(timer->isActive());
    const auto &log = voicebox::SimulatedBox::instance().playbackLog();
    ASSERT_EQ(log.size(), 11U);
    for (int index = 0; index < 11; ++index)
        EXPECT_EQ(log[static_cast<std::size_t>(index)].path,
                  homePath(QStringLiteral("wav/%1.wav").arg(number[index])));
    // An empty number reads nothing out.
    CallState.CurrentPhone.clear();
    // With an empty number, one tick stops the timer and plays nothing, whatever ReadOutIndex
    // holds.
    CallState.ReadOutIndex = 1;
    timer->start();
    Timer3Timer();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(voicebox::SimulatedBox::instance().playbackLog().size(), 11U);
}

TEST_F(DeviceEvents, ClosingTheMainWindowMidCallKeepsAWholeRecording)
{
    // Closing the main window during a call stops the recording, releases the channel's record
    // handle and closes the box; the file holds all 6 seconds from offhook to exit.
    run({"ring 1 13800138000", "offhook 1", "+6", "exit", "close"});
    const voicebox::SimulatedBox &box = voicebox::SimulatedBox::instance();
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(box.isRecording(0));
    EXPECT_EQ(ChannelHandles[0].RecordHandle, -1);
    ASSERT_FALSE(CallState.RecordFileName.isEmpty());
    EXPECT_EQ(WaveSeconds(CallState.RecordFileName), 6.0);
}

TEST_F(DeviceEvents, SecondCallerIdOverAnOpenWindow)
{
    // The second ring opens a call window nested inside the first, because the script goes on
    // inside each modal window. The first close ends the inner, newer window while it still shows
    // the ring, and the rest of the call reaches the outer window.
    run({"ring 1 13800138000", "ring 1 13900139000", "close", "offhook 1", "+2", "onhook 1",
         "close"});
    ASSERT_EQ(m_closed.size(), 2U);
    EXPECT_EQ(m_closed[0].number, QStringLiteral("13900139000"));
    EXPECT_EQ(m_closed[0].status, QStringLiteral("来电"));
    // The earlier window gets the events once the newer has closed.
    EXPECT_EQ(m_closed[1].number, QStringLiteral("13800138000"));
    EXPECT_EQ(m_closed[1].status, QStringLiteral("来电通话结束"));
    EXPECT_FALSE(m_closed[1].recordId.isEmpty());
    EXPECT_EQ(FmLdAlert.data(), nullptr);
}

TEST_F(DeviceEvents, RowNamesTheMemberWhoseMobileMatches)
{
    InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), QStringLiteral("张三")},
               {QStringLiteral("gsmc"), QStringLiteral("三江公司")},
               {QStringLiteral("dh"), QStringLiteral("02087654321")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")}});
    // Only the first caller's mobile matches the Custom row's sj, so its row gets that member's
    // gsmc, khmc and dh in ldmc, ldxm and ldgh; the second number differs in one digit and names
    // nobody.
    run({"ring 1 13800138000", "missed 1", "close", "ring 1 13800138001", "missed 1", "close"});
    QSqlQuery query =
        RunStatement(m_module->connClient.database(),
                     QStringLiteral("SELECT id, ldmc, ldxm, ldgh FROM ldxx ORDER BY id"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(m_closed[0].recordId, query.value(0).toString());
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("三江公司"));
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("张三"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("02087654321"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(m_closed[1].recordId, query.value(0).toString());
    EXPECT_TRUE(query.value(2).toString().isEmpty());
    // The counter's list of today's calls was read again.
    EXPECT_EQ(m_module->ldxx2ADOQuery.recordCount(), 2);
}

TEST_F(DeviceEvents, CallerIdDataIsCleaned)
{
    // The number sent is 1380013, a BEL character, 800 and 700 nines, 711 characters in all; the
    // stored number is 599 characters long and has no BEL.
    run({QStringLiteral("ring 1 1380013") + QChar(7) + QStringLiteral("800") + QString(700, u'9'),
         "close"});
    ASSERT_EQ(m_closed.size(), 1U);
    EXPECT_EQ(CallState.CurrentPhone.size(), 599);
    EXPECT_FALSE(CallState.CurrentPhone.contains(QChar(7)));
}

TEST_F(DeviceEvents, FailedRowIsToldAndTheCallGoesOn)
{
    // Closing the databases makes the row insert fail: one message box reports it, the window
    // still reaches its end status, and it holds no record id.
    m_module->CloseDatabases();
    run({"ring 1 13800138000", "offhook 1", "+1", "onhook 1", "close"});
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("通话记录保存失败：")));
    ASSERT_EQ(m_closed.size(), 1U);
    EXPECT_EQ(m_closed[0].status, QStringLiteral("来电通话结束"));
    EXPECT_TRUE(m_closed[0].recordId.isEmpty());
}

} // namespace
