#include "voxtrel/api/device_manager.h"

#include "voxtrel/audio/drivers32_file.h"
#include "voxtrel/device/device_types.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/support/start_thread.h"

namespace voxtrel {

namespace {

// Built during the library's static initialisation, before any export can
// run, and destroyed when the library is unloaded.
DeviceManager deviceManager;

} // namespace

DeviceManager &Manager()
{
    return deviceManager;
}

DeviceManager::DeviceManager()
    : m_line(LineParts{m_lineControl, m_eventQueue, m_dspChannel, m_dialTones, m_deviceCommands,
                       m_recordGain, m_timers, m_boxOpen, m_telFunctionOff,
                       [this] { return DeviceTypeCode(); },
                       [this] { return DeviceCapabilities(); },
                       [this] { m_playFiles.Stop(audio::PlayFileSet::kStreamCount, true); }})
{
    // The transport is chosen now so that it outlives this object.
    m_deviceLayer.SetTransport(&device::SelectTransport());
    m_lineControl.SetDeviceLayer(&m_deviceLayer);
    m_recordGain.SetLineControl(&m_lineControl);
    m_deviceLayer.SetRecordGainMeter(&m_recordGain);
    m_recordSeams.SetSoundCard(&m_soundCard);
    m_playMixer.SetReferenceHook([this](const uint8_t *block, int32_t length) {
        m_echoCanceller.FeedEchoReference(block, length);
    });
    // The recogniser's worker posts the accepted name itself.
    m_speechRecognizer.SetWordHandler([this](const std::string &word) {
        m_eventQueue.Raise(TVE_SPEECH_RESULT, 0, word.c_str(),
                           m_speechRecognizer.WordMessageText());
    });
}

DeviceManager::~DeviceManager()
{
    // Nothing of the library may run once its code is gone: the device
    // threads, the timers and the DSP worker all end here.
    Close();
    m_deviceLayer.CloseLayer(false);
    m_timers.StopAll();
    m_dspChannel.StopWorker();
    m_speechRecognizer.Stop();
}

bool DeviceManager::ReadyAndOpen() const
{
    return IsSoftReady() && m_boxOpen.load() != 0;
}

bool DeviceManager::AudioInstalled() const
{
    return audio::WaveDriverInstalled();
}

void DeviceManager::StartSoundCardBridge(bool taskCreateFound)
{
    bool existedBefore = false;
    m_loadMutex.Create(kLoadMutexName, existedBefore);
    if (existedBefore || !m_loadMutex.Held())
        return; // another process runs the bridge
    if (!taskCreateFound) {
        m_audioExchangeOn.store(0);
        return;
    }
    m_soundCard.Start();
}

int DeviceManager::Open(int32_t modelFilter, int32_t keepTrying, int32_t serial)
{
    SoftReadyFlag().store(1);
    bool taskCreateFound = LoadMultimedia();
    if (m_boxOpen.load() != 0)
        return 1;

    uint8_t frame[device::kStatusFrameLength] = {};
    int result = m_deviceLayer.OpenLayer(frame, modelFilter, keepTrying, serial);
    m_boxOpen.store(result == 0 ? 1 : 0);
    if (result != 0 && keepTrying == 0) {
        Close();
        return m_boxOpen.load();
    }

    m_line.ResetForOpen();
    m_telFunctionOff.store(0);
    m_playMixer.StartMixer(&m_deviceLayer, [this] {
        return m_lineControl.LineSeized() || m_line.Call().phoneOffHook.load() != 0;
    });
    m_echoCanceller.Reset();
    m_dspChannel.Dtmf().SetDtmfThresholds(kOpenDtmfRatio, kOpenDtmfMinimumPower);
    m_dspChannel.SetResultCallback(&DeviceManager::ResultThunk, this);
    m_dspChannel.Reset();
    if (AudioInstalled())
        StartSoundCardBridge(taskCreateFound);

    uint8_t controlA = kControlStart;
    if (DeviceTypeCode() != kFirstFamilyType)
        controlA |= kControlOtherFamilies;
    m_lineControl.WriteControlA(controlA);
    m_deviceLayer.WriteControlB(m_lineControl.ControlB());
    m_deviceLayer.RegisterStatusConsumer(&DeviceManager::StatusThunk, this);
    m_deviceLayer.RegisterRecordConsumer(&DeviceManager::RecordThunk, this);
    m_dspChannel.StartWorker();
    m_closed.store(0);
    m_deviceCommands.LineSeized(false);
    return m_boxOpen.load();
}

int DeviceManager::Close()
{
    if (m_closed.load() != 0)
        return 1;
    // Its scoring thread and models go with the box; a later open starts afresh.
    m_speechRecognizer.Stop();
    if (m_loadMutex.Held()) {
        m_soundCard.Stop();
        m_loadMutex.Release();
    }
    UnloadMultimedia();
    // No play file may keep its file open once its mixer stream is gone.
    m_playFiles.Stop(audio::PlayFileSet::kStreamCount, true);
    m_playList.Stop(audio::PlayList::kFiles);
    m_playList.Stop(audio::PlayList::kPrompts);
    m_playMixer.StopMixer();
    m_recordSink.ClearWindows();
    m_lineControl.ClearA();
    m_deviceLayer.CloseLayer(false);
    m_recordFiles.StopAll();
    m_boxOpen.store(0);
    m_closed.store(1);
    return 1;
}

int DeviceManager::ReInit()
{
    // A closed library has no layer to restart; reopening here would leave
    // device threads running that no close ever stops.
    if (m_closed.load() != 0)
        return 0;
    if (m_deviceLayer.ReinitLayer() != 0)
        return 0;
    m_boxOpen.store(1);
    m_lineControl.WriteControlA(m_lineControl.ControlA());
    return 1;
}

void DeviceManager::OnStatusFrame(const uint8_t *frame, const device::StatusInfo &info)
{
    m_line.OnStatusFrame(frame, (info.flags & device::kPresentFlag) != 0, info.failedReads);
}

void DeviceManager::OnRecordData(const device::RecordedBlock &block)
{
    m_recordPath.HandleBlock(block);
}

void DeviceManager::StatusThunk(const uint8_t *frame, const device::StatusInfo &info,
                                void *user)
{
    static_cast<DeviceManager *>(user)->OnStatusFrame(frame, info);
}

void DeviceManager::RecordThunk(const device::RecordedBlock &block, void *user)
{
    static_cast<DeviceManager *>(user)->OnRecordData(block);
}

int DeviceManager::ResultThunk(int32_t code, const char *text, int32_t length, void *user)
{
    return static_cast<DeviceManager *>(user)->m_line.OnDspResult(code, text, length);
}

int32_t DeviceManager::DeviceTypeCode() const
{
    return m_deviceLayer.DeviceType();
}

int32_t DeviceManager::DeviceCapabilities() const
{
    return CapabilityMask(DeviceTypeCode());
}

} // namespace voxtrel
