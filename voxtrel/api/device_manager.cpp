#include "voxtrel/api/device_manager.h"

#include "voxtrel/api/device_types.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/support/start_thread.h"

namespace voxtrel {

namespace {

constexpr uint32_t kRingEndResolution = 10;
constexpr uint32_t kRingCycleResolution = 100;
constexpr uint32_t kFlashResolution = 50;
constexpr uint32_t kLedResolution = 100;
constexpr uint32_t kNobodyResolution = 100;
constexpr uint32_t kCallInBlockResolution = 2000;
constexpr uint32_t kMinimumFlashEventDelay = 10;

// Built during the library's static initialisation, before any export can
// run, and destroyed when the library is unloaded.
DeviceManager deviceManager;

} // namespace

DeviceManager &Manager()
{
    return deviceManager;
}

DeviceManager::DeviceManager()
{
    // The transport is chosen now so that it outlives this object.
    m_deviceLayer.SetTransport(&device::SelectTransport());
    m_lineControl.SetDeviceLayer(&m_deviceLayer);
}

DeviceManager::~DeviceManager()
{
    // Nothing of the library may run once its code is gone: the device
    // threads, the timers and the DSP worker all end here.
    Close();
    m_deviceLayer.CloseLayer(false);
    StopTimers();
    m_dspChannel.StopWorker();
}

void DeviceManager::StopTimers()
{
    m_ringEndTimer.Stop();
    m_ringCycleTimer.Stop();
    m_flashTimer.Stop();
    m_ledTimer.Stop();
    m_nobodyTimer.Stop();
    m_callInBlockTimer.Stop();
}

void DeviceManager::SetTimerResolutions()
{
    m_ringEndTimer.SetResolution(kRingEndResolution);
    m_ringCycleTimer.SetResolution(kRingCycleResolution);
    m_flashTimer.SetResolution(kFlashResolution);
    m_ledTimer.SetResolution(kLedResolution);
    m_nobodyTimer.SetResolution(kNobodyResolution);
    m_callInBlockTimer.SetResolution(kCallInBlockResolution);
}

void DeviceManager::ResetDefaults()
{
    m_settings = LineSettings();
    m_telFunctionOff.store(0);
    m_callState.Reset();
}

bool DeviceManager::ReadyAndOpen() const
{
    return IsSoftReady() && m_boxOpen.load() != 0;
}

bool DeviceManager::AudioInstalled() const
{
    // The virtual sound card has no wave driver on this system.
    return false;
}

void DeviceManager::StartSoundCardBridge(bool taskCreateFound)
{
    bool existedBefore = false;
    m_loadMutex.Create(kLoadMutexName, existedBefore);
    if (existedBefore)
        return; // another process runs the bridge
    if (!taskCreateFound)
        m_audioExchangeOn.store(0);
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

    ResetDefaults();
    SetTimerResolutions();
    m_dspChannel.Reset();
    if (AudioInstalled())
        StartSoundCardBridge(taskCreateFound);

    uint8_t controlA = kControlStart;
    if (DeviceTypeCode() != kFirstFamilyType)
        controlA |= kControlOtherFamilies;
    m_lineControl.WriteControlA(controlA);
    m_deviceLayer.RegisterStatusConsumer(&DeviceManager::StatusThunk, this);
    m_deviceLayer.RegisterRecordConsumer(&DeviceManager::RecordThunk, this);
    m_dspChannel.StartWorker();
    m_closed.store(0);
    m_recordGain.SetLineControl(&m_lineControl);
    return m_boxOpen.load();
}

int DeviceManager::Close()
{
    if (m_closed.load() != 0)
        return 1;
    if (m_loadMutex.Held())
        m_loadMutex.Release();
    UnloadMultimedia();
    m_lineControl.ClearA();
    m_deviceLayer.CloseLayer(false);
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
    bool present = (info.flags & device::kPresentFlag) != 0;
    if (m_boxOpen.load() == 0) {
        if (present) {
            m_boxOpen.store(1);
            m_eventQueue.Raise(TVE_DEVICE_ATTACHED);
        }
        return;
    }
    if (frame != nullptr)
        m_lastStatus.store(frame[0]);
    if (!present && info.failedReads > 0) {
        // Cleared before the event goes out, so a host that asks on receiving
        // it already sees the box closed.
        m_boxOpen.store(0);
        m_eventQueue.Raise(TVE_DEVICE_REMOVED);
    }
}

void DeviceManager::OnRecordData(const uint8_t *block, int32_t length)
{
    m_dspChannel.AddAlaw(block, length);
}

void DeviceManager::StatusThunk(const uint8_t *frame, const device::StatusInfo &info,
                                void *user)
{
    static_cast<DeviceManager *>(user)->OnStatusFrame(frame, info);
}

void DeviceManager::RecordThunk(const uint8_t *block, int32_t length, void *user)
{
    static_cast<DeviceManager *>(user)->OnRecordData(block, length);
}

int32_t DeviceManager::DeviceTypeCode() const
{
    return m_deviceLayer.DeviceType();
}

int32_t DeviceManager::DeviceCapabilities() const
{
    return CapabilityMask(DeviceTypeCode());
}

void DeviceManager::SetFlashEventDelay(uint32_t milliseconds)
{
    m_flashEventDelay.store(milliseconds < kMinimumFlashEventDelay ? kMinimumFlashEventDelay
                                                                   : milliseconds);
}

} // namespace voxtrel
