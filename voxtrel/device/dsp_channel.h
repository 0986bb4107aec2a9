#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/fsk_callerid.h"
#include "voxtrel/dsp/tone_detector.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"
#include "voxtrel/support/event_text.h"

namespace voxtrel {

// The recorded audio of the line and the worker thread that runs the
// detectors over it in blocks of 256 samples: FSK caller ID, DTMF (single
// keys or a caller ID collected from them), call-progress tones and the probe
// level. What they find goes to the result callback as results 1 to 11. The
// worker starts at the first open and runs until the library is unloaded.
//
// The fill counts and the flags are shared without a lock; the buffers and the
// caller-ID texts are moved under the channel's lock, the detectors under
// their own, and results are sent with neither held.
class DspChannel {
public:
    static constexpr int32_t kAlawCapacity = 1024;
    static constexpr int32_t kLinearCapacity = 512;
    static constexpr int32_t kMaximumAdd = 256;
    static constexpr int32_t kBlockLength = 256;
    // The probe window moves on by half a block of linear samples.
    static constexpr int32_t kProbeAdvance = 128;
    static constexpr size_t kCallerIdLength = 39;
    // Windows in samples: the DTMF caller ID stays open this long after its
    // last digit, and a decoded FSK caller ID stays this long.
    static constexpr int32_t kDtmfCidSamples = 56000;
    static constexpr int32_t kFskHoldSamples = 56000;
    // A digit more than this after the last one starts a new caller ID.
    static constexpr int32_t kNewCallerIdGap = 4000;
    // A complete DTMF caller ID is offered again in this span after its last digit.
    static constexpr int32_t kReofferFrom = 12000;
    static constexpr int32_t kReofferTo = 12512;

    enum Result : int32_t {
        kFskCallerId = 1,
        kDtmfCallerId = 2,
        kDtmfDigit = 3,
        kBusyTone = 4,
        kRingbackCounted = 5,
        kNoSteadyTone = 6,
        kLongSilence = 7,
        kOtherTone = 8,
        kEndOfCallTone = 9,
        kDtmfText = 10,
        kProbeStep = 11,
    };

    // Returns nonzero when the result was taken (a DTMF caller ID is kept and
    // offered again while it gets 0).
    using ResultCallback = int (*)(int32_t code, const char *text, int32_t length, void *user);

    DspChannel();
    ~DspChannel();
    DspChannel(const DspChannel &) = delete;
    DspChannel &operator=(const DspChannel &) = delete;

    void SetResultCallback(ResultCallback callback, void *user);
    // Appends at most 256 bytes, no more than the free space, and wakes the worker.
    void AddAlaw(const uint8_t *data, int32_t length);
    // Appends as many of 1..512 samples as fit; does not wake the worker.
    void AddLinear(const int16_t *samples, int32_t count);
    // Empties the buffers and resets the detectors.
    void Reset();

    // Switches of the call state machine over the detectors.
    enum PartMask : int32_t { kDtmfPart = 1, kFskPart = 2, kTonePart = 4 };
    void ResetParts(int32_t mask);
    void ArmFsk();
    void DisarmFsk() { m_fskArmed.store(0); }
    bool FskArmed() const { return m_fskArmed.load() != 0; }
    // Tone detection on arms the busy and ringback detectors too.
    void ToneDetectionOn();
    void ToneDetectionOff() { m_toneOn.store(0); }
    bool ToneOn() const { return m_toneOn.load() != 0; }
    void ArmRingback() { m_ringbackArmed.store(1); }
    void DisarmRingback() { m_ringbackArmed.store(0); }
    bool RingbackDisarmed() const { return m_ringbackArmed.load() == 0; }
    void ArmBusy() { m_busyArmed.store(1); }
    void DisarmBusy() { m_busyArmed.store(0); }
    bool BusyArmed() const { return m_busyArmed.load() != 0; }
    void SetDtmfCidWindow(int32_t on) { m_dtmfCidWindow.store(on); }
    int32_t DtmfCidWindow() const { return m_dtmfCidWindow.load(); }
    int32_t DtmfCidCountdown() const { return m_dtmfCidCountdown.load(); }
    int32_t FskHold() const { return m_fskHold.load(); }

    // The caller-ID text being collected (at most 39 characters) and its copy.
    void StoreCallerId(const std::string &text);
    void ClearCallerId();
    std::string CallerIdText();
    bool CallerIdEmpty();
    // Keeps only the digits of the text, ends its windows and returns it.
    std::string CallerIdDigits();
    // Keeps only the digits of the copy and returns it.
    std::string LastCallerId();

    // The channel's caller-ID and DTMF buffers that event messages point at: each holds
    // the text of the last message of its kind, for as long as the channel lives. The event
    // queue writes them.
    EventText &CallerIdMessageText() { return m_callerIdMessage; }
    EventText &DtmfMessageText() { return m_dtmfMessage; }

    // After the library's own dial: the DTMF detector, the caller-ID windows
    // and texts start afresh so that our keys are not taken for received ones.
    void ForgetOwnTones();
    // The probe tone runs: the tone detector watches its echo's level.
    void SetProbeRunning(bool running) { m_tones.SetProbeCheck(running); }
    // The tone detector hears a steady tone (the dial tone).
    bool DialToneHeard();

    // The detectors, for their settings; the worker alone runs them.
    DtmfDetector &Dtmf() { return m_dtmf; }
    ToneDetector &Tones() { return m_tones; }

    // Starts the worker once; true when it runs.
    bool StartWorker();
    // Sets the stop flag and waits for the worker to end.
    void StopWorker();
    bool WorkerRunning() const { return m_workerRunning.load(); }
    // The worker's steps on the caller's thread until fewer than 256 A-law
    // bytes wait: for a channel whose worker is not started.
    void ProcessPending();

    int32_t AlawFill() const { return m_alawFill.load(); }
    int32_t LinearFill() const { return m_linearFill.load(); }
    int64_t BlocksProcessed() const { return m_blocksProcessed.load(); }

private:
    static uint32_t WorkerThread(void *self);
    void RunWorker();
    // One pass of the worker: the probe window, then one A-law block; false
    // when no whole block waited (the wake event is reset then).
    bool RunSteps();
    void ProbeWindow();
    void ProcessBlock(const uint8_t *alaw);
    void DemodulateFsk(const uint8_t *alaw, const float *samples);
    void HandleDtmf(int32_t found, const std::string &digits);
    void CollectDtmfCallerId(const std::string &digits);
    void CountDownDtmfCallerId();
    void SendToneResults(const ToneBlockResults &results);
    // Calls the result callback outside every lock; 0 without one.
    int Send(int32_t code, const std::string &text);
    bool HasCallback();
    // Under m_mutex.
    void ClearFillsLocked();

    std::mutex m_mutex;
    uint8_t m_alaw[kAlawCapacity] = {};
    std::atomic<int32_t> m_alawFill{0};
    int16_t m_linear[kLinearCapacity] = {};
    std::atomic<int32_t> m_linearFill{0};
    ResultCallback m_resultCallback = nullptr;
    void *m_resultUser = nullptr;
    std::string m_callerIdText;
    std::string m_callerIdCopy;
    EventText m_callerIdMessage{kCallerIdLength};
    EventText m_dtmfMessage{kCallerIdLength};

    std::mutex m_detectorLock;
    DtmfDetector m_dtmf;
    FskDemodulator m_fsk;
    ToneDetector m_tones;
    std::atomic<int32_t> m_fskAuxiliaryCount{0};

    std::atomic<int32_t> m_stop{0};
    platform::Event m_wake{true};
    platform::ThreadHandle m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::atomic<int64_t> m_blocksProcessed{0};

    std::atomic<int32_t> m_fskArmed{0};
    std::atomic<int32_t> m_toneOn{0};
    std::atomic<int32_t> m_busyArmed{0};
    std::atomic<int32_t> m_ringbackArmed{0};
    std::atomic<int32_t> m_dtmfCidWindow{1};
    std::atomic<int32_t> m_dtmfCidCountdown{0};
    std::atomic<int32_t> m_fskHold{0};
};

} // namespace voxtrel
