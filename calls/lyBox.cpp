/*
 * Drives the voice box through the PLX_ calls. SetupVoiceBox fills the settings panel, closes
 * every box and calls InitVoiceDevice, which reopens the boxes, starts each channel and registers
 * the panel's event window. Per-channel state lives in ChannelHandles: a play or record handle
 * above zero means work is running, and -1 marks none. The stop functions end running work before
 * new work starts. Recording and prompt playback act only on SelectedVoiceChannel and do nothing
 * while there is no panel or channel.
 */
#include "calls/lyBox.h"

#include "calls/voice_device_panel.h"
#include "core/call_state.h"
#include "core/channeldata.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/voicebox/plx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSlider>

namespace {

// Selects the "VEX_WAV_FORMAT_ALAW8K (8k/s)" entry of RecordingFormatCaptions at setup.
constexpr int RecordingFormatIndex = 1;

} // namespace

QStringList RecordingFormatCaptions()
{
    return {
        QStringLiteral("VEX_WAV_FORMAT_DEFAULT (VEX_AUDIO_FORMAT_PCM8K16B)"),
        QStringLiteral("VEX_WAV_FORMAT_ALAW8K (8k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_ULAW8K (8k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_IMAADPCM8K4B (4k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_PCM8K8B (8k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_PCM8K16B (16k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_MP38K8B (1.2k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_MP38K16B( 2.4k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_ZW8K1B (1.5k/s)"),
        QStringLiteral("VEX_WAV_FORMAT_GSM6108K(2.2k/s)"),
    };
}

void InitVoiceDevice()
{
    TVoiceDevicePanel *panel = VoiceDevicePanel();
    if (!panel)
        return;
    panel->channellist->clear();
    // A result below 1 means failure; channellist stays empty, so SelectedVoiceChannel returns -1
    // and later calls do nothing.
    if (PLX_OpenDevice(0, 0, 0) < 1) {
        vcl::ShowMessage(QStringLiteral("打开设备失败,请检查设备是否已经插入并安装了驱动,"
                                        "并且没有其它程序已经打开设备！"));
        return;
    }
    const int channels = PLX_DevInfo(0, plx::InfoChannelCount);
    for (int channel = 0; channel < channels; ++channel) {
        PLX_SetDevCtrl(channel, plx::ControlStartChannel, 0);
        // The two sliders are shared by all channels, so after the loop they show the last
        // channel's levels.
        panel->MicTrackBar->setValue(PLX_GetParam(channel, plx::ParamMicrophoneLevel));
        panel->EjTrackBar->setValue(PLX_GetParam(channel, plx::ParamSpeakerLevel));
        // Clears handles left from an earlier opening of the box, for channels that ChannelHandles
        // holds.
        if (HasChannelHandles(channel))
            ChannelHandles[static_cast<std::size_t>(channel)] = TChannelHandles{};
        PLX_Event(channel, plx::EventRegisterWindow, panel->eventWindow, 0, nullptr, 0);
        panel->channellist->addItem(QStringLiteral("通道") + QString::number(channel + 1));
    }
    // A selected row lets SelectedVoiceChannel return channel 0 at once.
    if (panel->channellist->count() > 0)
        panel->channellist->setCurrentRow(0);
}

void SetupVoiceBox(QObject *window)
{
    CallState.IsIncomingCall = false;
    CallState.CallStartTime = vcl::Now();
    TVoiceDevicePanel *panel = VoiceDevicePanel();
    if (panel) {
        panel->eventWindow = window;
        // The ranges are set before InitVoiceDevice writes the levels, so QSlider clamps any level
        // outside 0–7 or 0–16.
        panel->MicTrackBar->setRange(0, 7);
        panel->EjTrackBar->setRange(0, 16);
        panel->recfileformat->clear();
        panel->recfileformat->addItems(RecordingFormatCaptions());
        panel->recfileformat->setCurrentIndex(RecordingFormatIndex);
        panel->doplaymux->clear();
        panel->doplaymux->addItems({QStringLiteral("播放的语音到喇叭"),
                                    QStringLiteral("线路语音到喇叭")});
        panel->doplaymux->setCurrentIndex(0);
    }
    // Closing first means a repeated setup reopens the boxes from a closed state.
    PLX_CloseDevice(plx::CloseAllBoxes, 0);
    InitVoiceDevice();
}

int SelectedVoiceChannel()
{
    TVoiceDevicePanel *panel = VoiceDevicePanel();
    // The count check gives -1 for an empty list; selectedChannel alone would return 0.
    if (!panel || panel->channellist->count() == 0)
        return -1;
    return panel->selectedChannel();
}

void StopChannelRecording(int channel)
{
    if (!HasChannelHandles(channel))
        return;
    TChannelHandles &handles = ChannelHandles[static_cast<std::size_t>(channel)];
    // A second call finds -1 and does nothing.
    if (handles.RecordHandle > 0) {
        PLX_RecordFile(channel, plx::RecordStop, handles.RecordHandle, 0, nullptr);
        handles.RecordHandle = -1;
    }
}

void StopChannelPlayback(int channel)
{
    if (!HasChannelHandles(channel))
        return;
    TChannelHandles &handles = ChannelHandles[static_cast<std::size_t>(channel)];
    if (handles.PlayHandle > 0) {
        PLX_PlayFile(channel, plx::PlayStop, handles.PlayHandle, 0, nullptr);
        handles.PlayHandle = -1;
    }
}

QString MakeRecordFileName()
{
    const QDateTime now = vcl::Now();
    // On 5 March 2026 this gives AppPath + "wavfile/202603/05/".
    const QString folder = Session.AppPath + QStringLiteral("wavfile/")
                           + now.toString(QStringLiteral("yyyyMM")) + u'/'
                           + now.toString(QStringLiteral("dd")) + u'/';
    if (!MakePrivateFolder(folder))
        throw RecordFolderError(QStringLiteral("Cannot   create  ") + folder);
    // Two recordings in the same second get "-2", "-3"... rather than one overwriting the other.
    const QString stamp = TimestampText();
    QString name = folder + stamp + QStringLiteral(".wav");
    for (int copy = 2; QFile::exists(name); ++copy)
        name = folder + stamp + u'-' + QString::number(copy) + QStringLiteral(".wav");
    return name;
}

void SetCallRecording(bool Start)
{
    TVoiceDevicePanel *panel = VoiceDevicePanel();
    const int channel = SelectedVoiceChannel();
    if (!panel || !panel->autoLy->isChecked() || channel < 0)
        return;
    // A running recording always ends first, so Start=true restarts recording and Start=false only
    // stops it.
    StopChannelRecording(channel);
    if (!Start || !HasChannelHandles(channel))
        return;
    const QString name = MakeRecordFileName();
    int flags = 0;
    if (panel->fileecho->isChecked())
        flags += plx::RecordFlagEchoCancel;
    if (panel->fileagc->isChecked())
        flags += plx::RecordFlagAutoGain;
    // The combo index is passed as the format code, so the caption order must match the box's
    // codes; the path goes in the local 8-bit file-name encoding.
    const int handle = PLX_RecordFile(channel, plx::RecordStart,
                                      panel->recfileformat->currentIndex(), flags,
                                      QFile::encodeName(name).constData());
    // A failed start stores its handle of 0 or below, which the stop functions treat as nothing
    // running.
    ChannelHandles[static_cast<std::size_t>(channel)].RecordHandle = handle;
    // The call's row names a file only when one is being recorded.
    if (handle > 0)
        CallState.RecordFileName = name;
}

void CloseVoiceBoxes()
{
    StopChannelRecording(SelectedVoiceChannel());
    PLX_CloseDevice(plx::CloseAllBoxes, 0);
}

void PlayDigitPrompt(const QString &text)
{
    const int channel = SelectedVoiceChannel();
    if (channel < 0 || !HasChannelHandles(channel) || text.isEmpty())
        return;
    // Only texts made entirely of digits play; "12" plays the single file wav/12.wav, while "1a"
    // plays nothing.
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return;
    }
    // The previous prompt is stopped so that its handle is not overwritten while it still plays.
    StopChannelPlayback(channel);
    const QString path = Session.AppPath + QStringLiteral("wav/") + text + QStringLiteral(".wav");
    ChannelHandles[static_cast<std::size_t>(channel)].PlayHandle =
        PLX_PlayFile(channel, plx::PlayStart, 0, 0, QFile::encodeName(path).constData());
}
