/*
 * Drives the simulated voice box through the PLX_ calls, its SimulatedBox controls, the text
 * control commands and the control socket. The fixture resets the singleton box before and after
 * each test, so no plugging, open device, recording or log carries over. Controls post events to
 * the registered VoiceBoxEventSink window, and deliver() runs the event loop and takes what
 * arrived. Recorded length comes from the fixture's m_clock, so file sizes and frame counts follow
 * from how far a test advances it.
 */
#include "platform/voicebox/control_commands.h"
#include "platform/voicebox/control_server.h"
#include "platform/voicebox/plx.h"
#include "platform/voicebox/simulated_box.h"
#include "tests/support/hang_guard.h"
#include "tests/support/home_fixture.h"
#include "tests/support/voice_box_event_sink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <future>
#include <thread>
#include <vector>

namespace {

using voicebox::BoxConfiguration;
using voicebox::SimulatedBox;

class VoiceBox : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Every test starts from this configuration; tests that need another one plug or reset the
        // box themselves.
        box().reset({1, 4});
    }
    void TearDown() override
    {
        // The box is a process-wide singleton, so it is reset here as well, leaving nothing for
        // the next test.
        box().reset();
        HomeFixture::TearDown();
    }
    static SimulatedBox &box() { return SimulatedBox::instance(); }

    // Opens the box and registers the sink on every channel.
    void openWithSink()
    {
        ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
        // The channel count is asked of the opened box, so every channel it reports gets the sink.
        for (int channel = 0; channel < PLX_DevInfo(0, plx::InfoChannelCount); ++channel)
            ASSERT_EQ(PLX_Event(channel, plx::EventRegisterWindow, &m_sink, 0, nullptr, 0), 1);
    }
    std::vector<TVoiceBoxEvent> deliver()
    {
        // Posted events reach the sink only through the event loop. The exchange empties the sink,
        // so each call returns only what arrived since the previous call.
        QCoreApplication::processEvents();
        return std::exchange(m_sink.records, {});
    }
    QByteArray pathOf(const QString &name) { return QFile::encodeName(homePath(name)); }

    VoiceBoxEventSink m_sink;
};

struct WaveFacts {
    int format = 0;
    sf_count_t frames = 0;
    int sampleRate = 0;
};

// Reads only the header facts libsndfile reports; an unreadable file gives all zeros, which fails
// any format check.
WaveFacts ReadWave(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    sf_close(file);
    return {info.format, info.frames, info.samplerate};
}

TEST_F(VoiceBox, OpensThePluggedBoxesAndNothingWhenUnplugged)
{
    // Unplugged, open fails and every call on channel 0 returns ResultError.
    box().unplug();
    EXPECT_LT(PLX_OpenDevice(0, 0, 0), 1);
    EXPECT_EQ(PLX_DevInfo(0, plx::InfoChannelCount), plx::ResultError);
    EXPECT_EQ(PLX_SetDevCtrl(0, plx::ControlStartChannel, 0), plx::ResultError);
    QString error;
    EXPECT_FALSE(box().ring(0, QStringLiteral("13800138000"), &error));
    EXPECT_FALSE(error.isEmpty());

    // With this configuration open returns 2 and the box reports 6 channels, 0 to 5, so channel 6
    // is out of range.
    box().plug({2, 3, 6, 12});
    EXPECT_EQ(PLX_OpenDevice(0, 0, 0), 2);
    EXPECT_EQ(PLX_DevInfo(0, plx::InfoChannelCount), 6);
    EXPECT_EQ(PLX_SetDevCtrl(5, plx::ControlStartChannel, 0), 1);
    EXPECT_TRUE(box().channelStarted(5));
    EXPECT_EQ(PLX_SetDevCtrl(6, plx::ControlStartChannel, 0), plx::ResultError);
    EXPECT_EQ(PLX_GetParam(0, plx::ParamMicrophoneLevel), 6);
    EXPECT_EQ(PLX_GetParam(0, plx::ParamSpeakerLevel), 12);

    // After closing all boxes nothing is open, so channel queries fail again.
    EXPECT_EQ(PLX_CloseDevice(plx::CloseAllBoxes, 0), 1);
    EXPECT_FALSE(box().isOpen());
    EXPECT_EQ(PLX_DevInfo(0, plx::InfoChannelCount), plx::ResultError);
}

TEST_F(VoiceBox, ControlsPostTheirEventsToTheRegisteredWindow)
{
    openWithSink();
    struct Case {
        std::function<bool()> control;
        std::vector<std::int32_t> types;
        const char *data;
    };
    // Ring posts two events, the ring and then the caller id; the data is checked on the last
    // record of each case.
    const std::vector<Case> cases = {
        {[] { return box().ring(1, QStringLiteral("13800138000")); }, {evRing, evCallerId},
         "13800138000"},
        {[] { return box().localOffHook(1); }, {evLocalOffHook}, ""},
        {[] { return box().localOnHook(1); }, {evLocalOnHook}, ""},
        {[] { return box().missedCall(1); }, {evMissedCall}, ""},
        {[] { return box().dialTone(1); }, {evDialTone}, ""},
        {[] { return box().localDial(1, QStringLiteral("075512345678")); }, {evLocalDialled},
         "075512345678"},
        {[] { return box().ringBack(1); }, {evRingBack}, ""},
        {[] { return box().remotePickUp(1); }, {evRemoteOffHook}, ""},
        {[] { return box().remoteHangUp(1); }, {evRemoteOnHook}, ""},
        {[] { return box().busy(1); }, {evBusyTone}, ""},
        {[] { return box().dialEnd(1); }, {evDialEnd}, ""},
        {[] { return box().speech(1, QStringLiteral("你好")); }, {evSpeechResult}, "你好"},
    };
    for (const Case &testCase : cases) {
        ASSERT_TRUE(testCase.control());
        const auto records = deliver();
        // An ASSERT, so records.back() below is never taken on an empty vector.
        ASSERT_EQ(records.size(), testCase.types.size());
        for (std::size_t index = 0; index < records.size(); ++index) {
            EXPECT_EQ(records[index].Channel, 1);
            EXPECT_EQ(records[index].EventType, testCase.types[index]);
        }
        EXPECT_STREQ(records.back().Data, testCase.data);

        // The first call for an event hands over the same record.
        TVoiceBoxEvent taken;
        EXPECT_EQ(PLX_Event(1, plx::EventTakeRecord, nullptr, 0, &taken, 0), 1);
        EXPECT_EQ(taken.EventType, testCase.types.back());
    }
}

TEST_F(VoiceBox, EventDataIsCutAtTheRecordLimitAndUnregisteredChannelsStayQuiet)
{
    openWithSink();
    // 700 ASCII digits are more than a record holds, so the caller id keeps exactly
    // MaximumEventData bytes.
    ASSERT_TRUE(box().ring(0, QString(700, u'9')));
    auto records = deliver();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(std::strlen(records.back().Data), std::size_t{plx::MaximumEventData});
    // Cut on a character boundary: 201 three-byte characters become 200.
    ASSERT_TRUE(box().speech(0, QString(201, u'话')));
    records = deliver();
    // Together with the row above, this puts the limit at 600 bytes or more and below 603: 600
    // bytes fit and 603 do not.
    EXPECT_EQ(QString::fromUtf8(records.back().Data), QString(200, u'话'));

    // After the reset the box is opened again, and only channel 0 gets the sink.
    box().reset({1, 2});
    ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
    ASSERT_EQ(PLX_Event(0, plx::EventRegisterWindow, &m_sink, 0, nullptr, 0), 1);
    // Channel 1 exists and accepts the ring, but no window is registered for it, so nothing
    // arrives. Channel 2 lies beyond this configuration, so its ring fails.
    EXPECT_TRUE(box().ring(1, QStringLiteral("1")));
    EXPECT_TRUE(deliver().empty());
    EXPECT_FALSE(box().ring(2, QStringLiteral("1")));
}

TEST_F(VoiceBox, RecordingGrowsWithTheClockAndStopClosesTheFile)
{
    ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
    const QByteArray path = pathOf(QStringLiteral("call.wav"));
    // Format 1 is A-law; the returned handle is what stop needs later.
    const int handle = PLX_RecordFile(2, plx::RecordStart, 1, 0, path.constData());
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(box().isRecording(2));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                      | QFile::WriteOther;
    // The new file must give no read or write permission to group or others.
    EXPECT_EQ(QFile::permissions(QString::fromUtf8(path)) & others, QFile::Permissions());

    // Samples are written when the box is pumped. 2.5 s at 8000 samples a second is 20000 A-law
    // bytes after the header.
    m_clock.advanceMilliseconds(2500);
    box().pump();
    // A-law: one byte a sample, after the header.
    const qint64 grown = QFileInfo(QString::fromUtf8(path)).size();
    EXPECT_GE(grown, 20000);
    // This second stretch is not pumped, yet stop still writes it, giving 5 s, which is the 40000
    // frames checked below.
    m_clock.advanceMilliseconds(2500);
    EXPECT_EQ(PLX_RecordFile(2, plx::RecordStop, handle, 0, nullptr), 1);
    EXPECT_FALSE(box().isRecording(2));
    // A handle stops only once.
    EXPECT_EQ(PLX_RecordFile(2, plx::RecordStop, handle, 0, nullptr), plx::ResultError);

    const WaveFacts facts = ReadWave(QString::fromUtf8(path));
    EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_ALAW);
    EXPECT_EQ(facts.sampleRate, 8000);
    EXPECT_EQ(facts.frames, 40000);

    // An existing file is never overwritten; a format without a writer records nothing.
    EXPECT_EQ(PLX_RecordFile(2, plx::RecordStart, 1, 0, path.constData()), 0);
    // These format codes have no writer, and the file must not even be created.
    for (const int format : {6, 7, 8, 10, -1}) {
        EXPECT_EQ(PLX_RecordFile(2, plx::RecordStart, format, 0, pathOf("no.wav").constData()), 0);
        EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("no.wav"))));
    }
    // A missing folder makes the start fail rather than being created.
    EXPECT_EQ(PLX_RecordFile(2, plx::RecordStart, 1, 0, pathOf("no/such/x.wav").constData()), 0);
}

TEST_F(VoiceBox, EveryWritableFormatMakesAReadableWave)
{
    ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
    // Codes 0 and 5 both write 16-bit PCM; codes 6 to 8 and 10 are the ones the recording test
    // sees refused.
    const std::vector<std::pair<int, int>> formats = {
        {0, SF_FORMAT_PCM_16}, {1, SF_FORMAT_ALAW},      {2, SF_FORMAT_ULAW},
        {3, SF_FORMAT_IMA_ADPCM}, {4, SF_FORMAT_PCM_U8}, {5, SF_FORMAT_PCM_16},
        {9, SF_FORMAT_GSM610}};
    for (const auto &[format, subFormat] : formats) {
        const QString name = QStringLiteral("f%1.wav").arg(format);
        const int handle = PLX_RecordFile(0, plx::RecordStart, format,
                                          plx::RecordFlagEchoCancel | plx::RecordFlagAutoGain,
                                          pathOf(name).constData());
        ASSERT_GT(handle, 0) << format;
        // One second of clock is about 8000 frames at 8000 Hz.
        m_clock.advanceSeconds(1);
        ASSERT_EQ(PLX_RecordFile(0, plx::RecordStop, handle, 0, nullptr), 1);
        const WaveFacts facts = ReadWave(homePath(name));
        EXPECT_EQ(facts.format, SF_FORMAT_WAV | subFormat) << format;
        // Block codecs fill their last block.
        EXPECT_NEAR(static_cast<double>(facts.frames), 8000.0, 400.0) << format;
    }
}

TEST_F(VoiceBox, PlaybackIsLoggedAndStopped)
{
    ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
    const QByteArray prompt = pathOf(QStringLiteral("prompt.wav"));
    // A one-second recording gives playback an existing file to open.
    const int recording = PLX_RecordFile(0, plx::RecordStart, 5, 0, prompt.constData());
    m_clock.advanceSeconds(1);
    ASSERT_EQ(PLX_RecordFile(0, plx::RecordStop, recording, 0, nullptr), 1);

    const int handle = PLX_PlayFile(1, plx::PlayStart, 0, 0, prompt.constData());
    ASSERT_GT(handle, 0);
    // A missing file fails with 0, and the log below still holds only one entry.
    EXPECT_EQ(PLX_PlayFile(1, plx::PlayStart, 0, 0, pathOf("missing.wav").constData()), 0);
    // Stop must name the channel that plays the handle, so channel 0 is refused.
    EXPECT_EQ(PLX_PlayFile(0, plx::PlayStop, handle, 0, nullptr), plx::ResultError);
    EXPECT_EQ(PLX_PlayFile(1, plx::PlayStop, handle, 0, nullptr), 1);
    ASSERT_EQ(box().playbackLog().size(), 1U);
    EXPECT_EQ(box().playbackLog()[0].channel, 1);
    EXPECT_EQ(box().playbackLog()[0].path, QString::fromUtf8(prompt));
    EXPECT_TRUE(box().playbackLog()[0].stopped);
}

TEST_F(VoiceBox, HookAndLineState)
{
    ASSERT_GE(PLX_OpenDevice(0, 0, 0), 1);
    // 0 means on hook and 1 off hook.
    EXPECT_EQ(PLX_GetDevCtrl(0, plx::ControlLocalHook), 0);
    ASSERT_TRUE(box().localOffHook(0));
    EXPECT_EQ(PLX_GetDevCtrl(0, plx::ControlLocalHook), 1);

    // The box holds the line while it records; the program lets it go.
    EXPECT_EQ(PLX_General(0, plx::GeneralLineFree, 0, nullptr), 1);
    const int handle = PLX_RecordFile(0, plx::RecordStart, 1, 0, pathOf("r.wav").constData());
    ASSERT_GT(handle, 0);
    // While the box records, the line is not free until the program releases it. The release is
    // counted, and the recording carries on.
    EXPECT_EQ(PLX_General(0, plx::GeneralLineFree, 0, nullptr), 0);
    EXPECT_EQ(PLX_SetDevCtrl(0, plx::ControlReleaseLine, 0), 1);
    EXPECT_EQ(PLX_General(0, plx::GeneralLineFree, 0, nullptr), 1);
    EXPECT_EQ(box().lineReleases(0), 1);
    EXPECT_TRUE(box().isRecording(0));

    ASSERT_TRUE(box().localOnHook(0));
    EXPECT_EQ(PLX_GetDevCtrl(0, plx::ControlLocalHook), 0);
    EXPECT_EQ(PLX_Speech(0, plx::SpeechRestart, 0, 0), 1);
    EXPECT_EQ(box().speechRestarts(0), 1);

    // Closing the box closes its recordings.
    EXPECT_EQ(PLX_CloseDevice(plx::CloseAllBoxes, 0), 1);
    EXPECT_FALSE(box().isRecording(0));
}

TEST_F(VoiceBox, ControlCommandsAsText)
{
    openWithSink();
    struct Case {
        const char *line;
        const char *answerStart;
    };
    // The command word is case-insensitive, and everything after the channel, spaces included,
    // becomes the event data. Under the fixture's configuration, channels 0 and 5 are refused. So
    // are missing or extra arguments, a channel that is not a number, an empty line and plug 0.
    // After unplug, ring fails again.
    const std::vector<Case> cases = {
        {"ring 2 13800138000", "OK"},  {"RING 2 0871 1234", "OK"},     {"offhook 1", "OK"},
        {"dial 1 95555", "OK"},        {"speech 1 查 余额", "OK"},     {"status", "OK plugged=1"},
        {"ring 2", "ERR"},             {"ring 0 123", "ERR"},          {"ring 5 123", "ERR"},
        {"offhook 1 2", "ERR"},        {"offhook x", "ERR"},           {"fly 1", "ERR unknown"},
        {"", "ERR"},                   {"plug 0", "ERR"},              {"plug 2 8", "OK"},
        {"unplug", "OK"},              {"ring 1 123", "ERR"},
    };
    for (const Case &testCase : cases)
        EXPECT_TRUE(voicebox::ExecuteControlCommand(QString::fromUtf8(testCase.line))
                        .startsWith(QString::fromUtf8(testCase.answerStart)))
            << testCase.line;
    std::vector<TVoiceBoxEvent> records = deliver();
    ASSERT_GE(records.size(), 6U);
    // Each ring posts the ring and then the caller id, so records 1 and 3 carry the two numbers.
    // The speech result is last because no later command posts anything.
    EXPECT_STREQ(records[1].Data, "13800138000");
    EXPECT_STREQ(records[3].Data, "0871 1234");
    EXPECT_STREQ(records.back().Data, "查 余额");
    // plug 2 8 was accepted, and unplug then leaves no configured channels.
    EXPECT_EQ(box().configuredChannels(), 0);
    EXPECT_FALSE(box().isPlugged());
}

// Sends a command from a thread beside the event loop that serves it.
QString Ask(const QString &socketPath, const QString &command)
{
    // The server answers from this thread's event loop. The blocking send therefore runs on
    // another thread while this one keeps processing events.
    auto answer = std::async(std::launch::async, [socketPath, command] {
        return voicebox::SendControlCommand(socketPath, command);
    });
    // Bounded by the hang guard, so a server that never answers gives "no answer" instead of a
    // stuck test.
    QDeadlineTimer deadline(HangGuardMilliseconds);
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
           && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        return QStringLiteral("no answer");
    return answer.get();
}

TEST_F(VoiceBox, ControlSocketIsPrivateAndRunsCommands)
{
    openWithSink();
    voicebox::ControlServer server;
    QString error;
    const QString socketPath = voicebox::ControlSocketPath(Session.AppPath);
    ASSERT_TRUE(server.listen(socketPath, &error)) << error.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(socketPath).constData(), &status), 0);
    // No permission bits for group or others on the socket file.
    EXPECT_EQ(status.st_mode & 077, 0U);

    EXPECT_EQ(Ask(socketPath, QStringLiteral("ring 1 13912345678")), QStringLiteral("OK"));
    const auto records = deliver();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_STREQ(records.back().Data, "13912345678");

    // A path with no server behind it gives an ERR cannot reach answer.
    EXPECT_TRUE(voicebox::SendControlCommand(homePath(QStringLiteral("nobody")),
                                             QStringLiteral("status"), 500)
                    .startsWith(QStringLiteral("ERR cannot reach")));
}

TEST_F(VoiceBox, ControlSocketRefusesLinesLongerThanItsBuffer)
{
    openWithSink();
    voicebox::ControlServer server;
    QString error;
    const QString socketPath = voicebox::ControlSocketPath(Session.AppPath);
    ASSERT_TRUE(server.listen(socketPath, &error)) << error.toStdString();
    const QString ring = QStringLiteral("ring 1 ");
    // The line with its newline: just fitting, one byte over, far over.
    const int fitting = voicebox::ControlServer::MaximumCommandBytes - 1 - ring.size();
    // 20000 digits is far beyond the buffer, so the refusal must not depend on the overflow being
    // small.
    for (int digits : {fitting, fitting + 1, 20000}) {
        SCOPED_TRACE(digits);
        const QString answer = Ask(socketPath, ring + QString(digits, u'7'));
        const auto records = deliver();
        // A refused line must post no events, not even a ring with a cut number.
        if (digits == fitting) {
            EXPECT_EQ(answer, QStringLiteral("OK"));
            EXPECT_EQ(records.size(), 2U);
        } else {
            EXPECT_TRUE(answer.startsWith(QStringLiteral("ERR"))) << answer.toStdString();
            EXPECT_TRUE(records.empty());
        }
        // Shows the server still answers after a refused line. The following deliver drains its
        // events, so the next round counts only its own.
        EXPECT_EQ(Ask(socketPath, QStringLiteral("onhook 1")), QStringLiteral("OK"));
        deliver();
    }
}

TEST_F(VoiceBox, ControlSocketKeepsListeningWhenNoDescriptorIsLeft)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' checks open files of their own and fail without descriptors";
#endif
    openWithSink();
    voicebox::ControlServer server;
    QString error;
    const QString socketPath = voicebox::ControlSocketPath(Session.AppPath);
    ASSERT_TRUE(server.listen(socketPath, &error)) << error.toStdString();

    // A client connects while every descriptor of the process is taken.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // The client socket already exists and connect needs no new descriptor on this side, so only
    // the server's accept is starved.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    // Capped so the dup loop below ends after at most about 4096 descriptors.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> taken;
    // dup fails once the limit is reached, leaving the process with no free descriptor.
    for (int descriptor = ::dup(client); descriptor >= 0; descriptor = ::dup(client))
        taken.push_back(descriptor);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const bool connected
        = ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    const QByteArray command("status\n");
    const bool sent = ::write(client, command.constData(), static_cast<size_t>(command.size()))
        == command.size();
    // Several event rounds give the server chances to try and fail an accept while nothing is
    // free.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Descriptors and the limit are restored before the ASSERTs, so a failing check cannot leave
    // the rest of the run without descriptors.
    for (int descriptor : taken)
        ::close(descriptor);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(sent);
    // The socket file must survive the failed accept.
    EXPECT_TRUE(QFile::exists(socketPath));

    // Once descriptors are free again the waiting client is served, and so is a new one.
    QByteArray answer;
    QDeadlineTimer deadline(HangGuardMilliseconds);
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        char buffer[256];
        // Non-blocking reads between event rounds continue until a full line arrives, the peer
        // closes, or the hang guard's deadline passes.
        const ssize_t got = ::recv(client, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got > 0)
            answer.append(buffer, got);
        else if (got == 0)
            break;
    }
    ::close(client);
    EXPECT_TRUE(answer.startsWith("OK plugged=1")) << answer.constData();
    EXPECT_TRUE(Ask(socketPath, QStringLiteral("status")).startsWith(QStringLiteral("OK")));
}

} // namespace
