/*
 * Drives the voice-box layer against the fake device of VoiceDeviceFixture. SetupVoiceBox opens
 * the box and fills the panel. After that, SetCallRecording, PlayDigitPrompt and the stop calls
 * act on the channel chosen in the panel's list and keep their handles in ChannelHandles.
 * Recordings are written under a month folder and a day folder in the home, named from the
 * fixture's clock. They are read back with libsndfile to check their length and format.
 */
#include "calls/digit_prompts.h"
#include "calls/lyBox.h"
#include "tests/calls/voice_device_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSlider>

#include <sndfile.h>

namespace {

using DeviceLayer = VoiceDeviceFixture;

// All group and other permission bits. A file or folder created for its owner alone has none of
// them.
const QFile::Permissions NotOwner = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Returns the frame count of a sound file and stores its format, or returns -1 without touching
// *format when libsndfile cannot open the file. At 8000 frames a second, seven seconds of
// recording read back as 56000.
sf_count_t WaveFrames(const QString &path, int *format)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    *format = info.format;
    return info.frames;
}

TEST_F(DeviceLayer, OpensEveryChannelOfSeveralBoxes)
{
    box().plug({2, 3, 5, 9});
    // A stale record handle, which setup must put back to -1.
    ChannelHandles[4].RecordHandle = 7;
    SetupVoiceBox(&m_window);

    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    ASSERT_EQ(m_panel->channellist->count(), 6);
    EXPECT_EQ(m_panel->channellist->item(0)->text(), QStringLiteral("通道1"));
    EXPECT_EQ(m_panel->channellist->item(5)->text(), QStringLiteral("通道6"));
    EXPECT_EQ(m_panel->channellist->currentRow(), 0);
    // Of the ten recording formats, the second is the default: A-law at 8k per second.
    EXPECT_EQ(m_panel->recfileformat->count(), 10);
    EXPECT_EQ(m_panel->recfileformat->currentIndex(), 1);
    EXPECT_EQ(m_panel->recfileformat->itemText(1), QStringLiteral("VEX_WAV_FORMAT_ALAW8K (8k/s)"));
    EXPECT_EQ(m_panel->doplaymux->currentText(), QStringLiteral("播放的语音到喇叭"));
    EXPECT_EQ(m_panel->MicTrackBar->maximum(), 7);
    EXPECT_EQ(m_panel->EjTrackBar->maximum(), 16);
    EXPECT_EQ(m_panel->MicTrackBar->value(), 5);
    EXPECT_EQ(m_panel->EjTrackBar->value(), 9);
    EXPECT_FALSE(m_panel->fileecho->isChecked());
    EXPECT_FALSE(m_panel->fileagc->isChecked());
    EXPECT_TRUE(m_panel->autoLy->isChecked());
    EXPECT_EQ(ChannelHandles[4].RecordHandle, -1);
    EXPECT_EQ(CallState.CallStartTime, m_clock.now());

    // Each ring reaches the window as two records, so six channels give twelve once the queued
    // events have run.
    for (int channel = 0; channel < 6; ++channel) {
        EXPECT_TRUE(box().channelStarted(channel)) << channel;
        ASSERT_TRUE(box().ring(channel, QStringLiteral("13800138000")));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window.records.size(), 12U);
}

TEST_F(DeviceLayer, UnpluggedBoxLeavesTheProgramWithoutTelephony)
{
    box().unplug();
    SetupVoiceBox(&m_window);
    // Without a box the program shows this error and lists no channels. Every later recording,
    // prompt and stop call then does nothing instead of failing.
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("打开设备失败,请检查设备是否已经插入并安装了驱动,"
                             "并且没有其它程序已经打开设备！"));
    EXPECT_EQ(m_panel->channellist->count(), 0);
    EXPECT_EQ(SelectedVoiceChannel(), -1);

    SetCallRecording(true);
    PlayDigitPrompt(QStringLiteral("5"));
    StopChannelRecording(0);
    StopChannelPlayback(0);
    EXPECT_FALSE(QDir(homePath(QStringLiteral("wavfile"))).exists());
    EXPECT_TRUE(CallState.RecordFileName.isEmpty());
    EXPECT_TRUE(box().playbackLog().empty());
}

TEST_F(DeviceLayer, CallRecordingLandsInTheDayFolderWithTheCallsLength)
{
    SetupVoiceBox(&m_window);
    m_panel->channellist->setCurrentRow(1);
    SetCallRecording(true);
    // The clock stands at 09:30:00 on 12 December 2026. The file therefore goes to
    // wavfile/202612/12 and is named by the full date and time.
    const QString expected = homePath(QStringLiteral("wavfile/202612/12/20261212093000.wav"));
    EXPECT_EQ(CallState.RecordFileName, expected);
    ASSERT_GT(ChannelHandles[1].RecordHandle, 0);
    EXPECT_TRUE(box().isRecording(1));
    // Both the file and the month folder must be created for their owner alone.
    EXPECT_EQ(QFile::permissions(expected) & NotOwner, QFile::Permissions());
    EXPECT_EQ(QFile::permissions(homePath(QStringLiteral("wavfile/202612"))) & NotOwner,
              QFile::Permissions());

    m_clock.advanceSeconds(7);
    // Stopping keeps the file name in CallState, so the finished call can still point to its
    // recording.
    SetCallRecording(false);
    EXPECT_EQ(ChannelHandles[1].RecordHandle, -1);
    EXPECT_FALSE(box().isRecording(1));
    EXPECT_EQ(CallState.RecordFileName, expected);
    int format = 0;
    EXPECT_EQ(WaveFrames(expected, &format), 7 * 8000);
    EXPECT_EQ(format, SF_FORMAT_WAV | SF_FORMAT_ALAW);

    // A second call in the same second keeps the first file.
    m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    SetCallRecording(true);
    const QString second = CallState.RecordFileName;
    // The clock was set back to the same second. The new name must therefore differ from the first
    // file's name while sharing its prefix, so the first file is not overwritten.
    EXPECT_NE(second, expected);
    EXPECT_TRUE(second.startsWith(homePath(QStringLiteral("wavfile/202612/12/20261212093000"))));
    m_clock.advanceSeconds(2);
    // Starting again stops the running recording first.
    SetCallRecording(true);
    EXPECT_EQ(WaveFrames(second, &format), 2 * 8000);
    SetCallRecording(false);
    // The first file still holds its seven seconds.
    EXPECT_EQ(WaveFrames(expected, &format), 7 * 8000);
}

TEST_F(DeviceLayer, RecordingSettingsReachTheBox)
{
    SetupVoiceBox(&m_window);
    // With automatic recording off, a start records nothing and sets no file name.
    m_panel->autoLy->setChecked(false);
    SetCallRecording(true);
    EXPECT_EQ(ChannelHandles[0].RecordHandle, -1);
    EXPECT_TRUE(CallState.RecordFileName.isEmpty());

    m_panel->autoLy->setChecked(true);
    // Index 5 gives 16-bit PCM. Echo and gain are also switched on before this recording starts.
    m_panel->recfileformat->setCurrentIndex(5);
    m_panel->fileecho->setChecked(true);
    m_panel->fileagc->setChecked(true);
    SetCallRecording(true);
    m_clock.advanceSeconds(1);
    SetCallRecording(false);
    int format = 0;
    EXPECT_EQ(WaveFrames(CallState.RecordFileName, &format), 8000);
    EXPECT_EQ(format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    // A format the box cannot record leaves no handle and shows nothing.
    m_panel->recfileformat->setCurrentIndex(8);
    SetCallRecording(true);
    // A failed start may leave either 0 or -1, so only a positive handle would be wrong.
    EXPECT_LE(ChannelHandles[0].RecordHandle, 0);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(DeviceLayer, UncreatableFolderRaisesTheErrorAndStartsNothing)
{
    SetupVoiceBox(&m_window);
    // A plain file named wavfile makes the record folder impossible to create.
    QFile blocker(homePath(QStringLiteral("wavfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        SetCallRecording(true);
        FAIL() << "no error";
    } catch (const RecordFolderError &error) {
        // The message names the day folder it tried to make, trailing slash included.
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("Cannot   create  ") + homePath(QStringLiteral("wavfile/202612/12/")));
    }
    EXPECT_EQ(ChannelHandles[0].RecordHandle, -1);
    EXPECT_FALSE(box().isRecording(0));
}

TEST_F(DeviceLayer, DigitPromptsStopThePreviousAndPlayDigitsOnly)
{
    // Ten prompts are copied into the home's wav folder, each for its owner alone.
    EXPECT_EQ(InstallDigitPrompts(Session.AppPath), 10);
    EXPECT_EQ(QFile::permissions(homePath(QStringLiteral("wav/0.wav"))) & NotOwner,
              QFile::Permissions());
    SetupVoiceBox(&m_window);
    m_panel->channellist->setCurrentRow(2);

    PlayDigitPrompt(QStringLiteral("5"));
    PlayDigitPrompt(QStringLiteral("7"));
    // None of these texts is a single digit, so none of them reaches the box.
    for (const char *text : {"*", "#", "", "1a", " 3"})
        PlayDigitPrompt(QString::fromLatin1(text));
    const auto &log = box().playbackLog();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0].path, homePath(QStringLiteral("wav/5.wav")));
    EXPECT_EQ(log[0].channel, 2);
    // Starting 7 stopped the 5 that was still playing on the channel.
    EXPECT_TRUE(log[0].stopped);
    EXPECT_EQ(log[1].path, homePath(QStringLiteral("wav/7.wav")));
    EXPECT_FALSE(log[1].stopped);
    // Row 2 was chosen in the list, so the running prompt's handle is kept for channel 2.
    EXPECT_EQ(ChannelHandles[2].PlayHandle, log[1].handle);
    StopChannelPlayback(2);
    EXPECT_TRUE(box().playbackLog()[1].stopped);
    EXPECT_EQ(ChannelHandles[2].PlayHandle, -1);
}

TEST_F(DeviceLayer, PromptsInTheHomeAreKept)
{
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("wav"))));
    QFile own(homePath(QStringLiteral("wav/3.wav")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    // An existing prompt is never overwritten. Only nine files are copied here, and a second run
    // copies none.
    EXPECT_EQ(InstallDigitPrompts(Session.AppPath), 9);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("mine"));
    EXPECT_EQ(InstallDigitPrompts(Session.AppPath), 0);
}

TEST_F(DeviceLayer, ChannelsPastSeventeenAreListedButNotManaged)
{
    box().plug({1, 20});
    SetupVoiceBox(&m_window);
    // All twenty channels are listed, yet row 18 gets neither a recording nor a prompt.
    ASSERT_EQ(m_panel->channellist->count(), 20);
    m_panel->channellist->setCurrentRow(18);
    SetCallRecording(true);
    PlayDigitPrompt(QStringLiteral("1"));
    EXPECT_FALSE(box().isRecording(18));
    EXPECT_TRUE(box().playbackLog().empty());
}

} // namespace
