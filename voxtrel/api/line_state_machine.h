#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "voxtrel/api/callerid_diagnostics.h"
#include "voxtrel/api/device_commands.h"
#include "voxtrel/api/dial_tones.h"
#include "voxtrel/device/dsp_channel.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/api/line_timers.h"
#include "voxtrel/audio/record_agc.h"
#include "voxtrel/device/call_state.h"

namespace voxtrel {

// What the line state machine acts on; the device manager owns all of it.
struct LineParts {
    LineControl &control;
    EventQueue &events;
    DspChannel &dsp;
    DialTones &dial;
    DeviceCommands &commands;
    audio::RecordAgc &recordGain;
    LineTimers &timers;
    std::atomic<int32_t> &boxOpen;
    std::atomic<int32_t> &telFunctionOff;
    // The device type code and capability mask of the open box.
    std::function<int32_t()> deviceType;
    std::function<int32_t()> capabilities;
    // Stops every play-file stream when the box goes away.
    std::function<void()> stopPlayFiles;
};

// The call state: status frames and detector results become the telephone
// events, and the operations of the exports act on the call. Status frames
// arrive on the monitor thread, results on the DSP worker, timer expiries on
// the timer thread and the operations on the caller's thread.
class LineStateMachine {
public:
    explicit LineStateMachine(const LineParts &parts);
    ~LineStateMachine();
    LineStateMachine(const LineStateMachine &) = delete;
    LineStateMachine &operator=(const LineStateMachine &) = delete;

    // The defaults of an open: settings, call state, timer resolutions.
    void ResetForOpen();
    device::CallState &Call() { return m_call; }
    device::LineSettings &Settings() { return m_settings; }

    // From the device families: one status frame (its first byte is the
    // status byte), whether the box answered, and the failed reads so far.
    void OnStatusFrame(const uint8_t *frame, bool present, int32_t failedReads);
    // From the DSP channel: results 1 to 11; 0 keeps a DTMF caller ID collecting.
    int OnDspResult(int32_t code, const char *text, int32_t length);
    // From the dial-string player: 0 suppresses the dial-end event.
    int OnDialEnd(int32_t kind);
    // The record path writes every block to the diagnostic file while it is open.
    void WriteDiagnostic(const uint8_t *block, int32_t length);

    // Operations of the exports (their readiness test is the export's).
    int OffHookCtrl();
    int HangUpCtrl();
    int StartDial(const char *digits, int32_t playPath);
    // The longest text the dial-string player takes.
    static constexpr size_t kDialTextLimit = 65;
    int StartDialEx(const char *digits, int32_t playPath);
    int DialDtmf(const char *digits);
    void ClearDialledDigits();
    std::string DialledDigits();
    int EnableRing(int32_t on);
    int TelephoneState();
    int RingDetect();
    int RingStatus();
    int TalkState();
    int DeviceBusy();
    int SetNobodyTime(int32_t seconds);
    int SetLocalTelephoneSpeed(int32_t speed, int32_t offHook);
    // The ring-end half of the silence length; the clamped length.
    int32_t SetSilenceLength(int32_t milliseconds);
    int SetRingbackCount(int32_t count);
    void ResetRingback();
    int EnableReversedPolarity(int32_t on);
    int SetTelephoneFunction(int32_t off);
    int DisableCallIn(int32_t on);
    int StartFlash(int32_t milliseconds, int32_t mode);
    int StopFlash();
    void SetFlashEventDelay(uint32_t milliseconds);
    int StartCheckRemoteHook();
    int StartRing();
    int StopRing();
    int StartRingInterval();
    int StartCallerIdRingInterval(const char *number);
    int StopRingInterval();
    int StartLedFlash();
    int StopLedFlash();

private:
    enum class Source { Telephone, Computer };

    static void RingEndExpired(uint32_t timerId, uintptr_t user);
    static void RingCycleTick(uint32_t timerId, uintptr_t user);
    static void FlashExpired(uint32_t timerId, uintptr_t user);
    static void NobodyExpired(uint32_t timerId, uintptr_t user);
    static void CallInBlockTick(uint32_t timerId, uintptr_t user);
    static void LedTick(uint32_t timerId, uintptr_t user);
    static void DialEnded(int32_t kind, void *user);

    bool Seized() const { return m_parts.control.LineSeized(); }
    bool RingEnabled() const;
    // The telephone is off-hook with its ring enabled, or the PC holds the line.
    bool Connected() const;
    bool MicrophonePathEnabled();
    void Raise(int32_t code, int32_t value = 0, int32_t detail = 0);
    // An event whose message points at `buffer`, which then holds the text.
    void Raise(int32_t code, int32_t value, const std::string &text, EventText &buffer);
    void Seize(Source source);
    void Release(Source source);
    void Answer(int32_t kind);
    void StoreNumber(const char *digits, int32_t dialled);
    void DigitKeyed(const char *digit);
    void CountRing();
    void RingsQuiet();
    void PolarityFrame(uint8_t &status, uint8_t previous);
    // A reversal of the line: the far end answered, or hung up when it had.
    void ToggleCall(int32_t answerKind);
    // The box is open, the telephone function on and the player there.
    bool CanDial(const char *digits);
    void RingEnd();
    void FlashEnded();
    void RingOn();
    void RingOff();
    bool RingGenerationAllowed();
    bool RingStopAllowed();
    void PlayPendingCallerId();

    LineParts m_parts;
    device::CallState m_call;
    device::LineSettings m_settings;
    // Guards the dialled digits, the pending caller ID and the diagnostic file.
    std::mutex m_lock;
    std::string m_dialledDigits;
    // The dialled-digits buffer that the digit and ringback messages point at.
    EventText m_dialledDigitsMessage{kDialTextLimit};
    std::string m_pendingCallerId;
    CallerIdDiagnostics m_diagnostics;
};

} // namespace voxtrel
