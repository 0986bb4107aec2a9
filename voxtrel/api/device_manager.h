#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/api/dsp_channel.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/api/probe_tone.h"
#include "voxtrel/api/record_gain_control.h"
#include "voxtrel/device/call_state.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/platform/named_lock.h"
#include "voxtrel/support/mm_timer.h"

namespace voxtrel {

// Settings of the line that every open resets.
struct LineSettings {
    int32_t offHookCount = 5;
    int32_t hangUpCount = 10;
    int32_t ringThreshold = 10;
    int32_t ringEndWait = 5000;
    int32_t offHookType = 1;
};

// The one object behind every export: it opens and closes the box, owns the
// members that drive it and reacts to the status frames of the device layer.
// The library builds it when it is loaded and destroys it when unloaded.
class DeviceManager {
public:
    static constexpr const char *kLoadMutexName = "ZwTavlinkQ8LoadEventPelonix";
    static constexpr uint8_t kControlStart = 0x08;
    static constexpr uint8_t kControlOtherFamilies = 0x80;

    DeviceManager();
    ~DeviceManager();
    DeviceManager(const DeviceManager &) = delete;
    DeviceManager &operator=(const DeviceManager &) = delete;

    // 1 when the box is open, else 0; with keepTrying the device threads
    // run without a box and report it when it is plugged in.
    int Open(int32_t modelFilter, int32_t keepTrying, int32_t serial);
    int Close();
    int ReInit();

    // The device layer's status consumer: attachment and removal.
    void OnStatusFrame(const uint8_t *frame, const device::StatusInfo &info);
    void OnRecordData(const uint8_t *block, int32_t length);

    int32_t DeviceTypeCode() const;
    int32_t DeviceCapabilities() const;
    // The virtual sound card's wave driver is installed on this system.
    bool AudioInstalled() const;

    bool BoxOpen() const { return m_boxOpen.load() != 0; }
    bool Closed() const { return m_closed.load() != 0; }
    int32_t TelFunctionOff() const { return m_telFunctionOff.load(); }
    int32_t AudioExchangeOn() const { return m_audioExchangeOn.load(); }
    void SetAudioExchangeOn(int32_t on) { m_audioExchangeOn.store(on); }
    uint8_t LastStatus() const { return m_lastStatus.load(); }
    void SetFlashEventDelay(uint32_t milliseconds);
    uint32_t FlashEventDelay() const { return m_flashEventDelay.load(); }
    const LineSettings &Settings() const { return m_settings; }

    // Readiness and an open box: what most exports ask first.
    bool ReadyAndOpen() const;
    DspChannel &Dsp() { return m_dspChannel; }
    device::CallState &Call() { return m_callState; }
    ProbeTone &Probe() { return m_probeTone; }
    RecordGainControl &RecordGain() { return m_recordGain; }
    LineControl &Control() { return m_lineControl; }
    EventQueue &Events() { return m_eventQueue; }
    device::DeviceLayer &Layer() { return m_deviceLayer; }

private:
    static void StatusThunk(const uint8_t *frame, const device::StatusInfo &info, void *user);
    static void RecordThunk(const uint8_t *block, int32_t length, void *user);

    void ResetDefaults();
    void SetTimerResolutions();
    void StartSoundCardBridge(bool taskCreateFound);
    void StopTimers();

    // The device layer lives longest: its threads call into the members.
    device::DeviceLayer m_deviceLayer;

    DspChannel m_dspChannel;
    LineControl m_lineControl;
    EventQueue m_eventQueue;
    MmTimer m_ringEndTimer;
    MmTimer m_ringCycleTimer;
    MmTimer m_flashTimer;
    MmTimer m_ledTimer;
    MmTimer m_nobodyTimer;
    MmTimer m_callInBlockTimer;

    ProbeTone m_probeTone;
    RecordGainControl m_recordGain;
    device::CallState m_callState;
    LineSettings m_settings;
    std::atomic<int32_t> m_boxOpen{0};
    std::atomic<int32_t> m_closed{1};
    std::atomic<int32_t> m_telFunctionOff{0};
    std::atomic<int32_t> m_audioExchangeOn{1};
    std::atomic<uint8_t> m_lastStatus{0};
    std::atomic<uint32_t> m_flashEventDelay{1000};
    platform::NamedLock m_loadMutex;
};

// The library's one device manager.
DeviceManager &Manager();

} // namespace voxtrel
