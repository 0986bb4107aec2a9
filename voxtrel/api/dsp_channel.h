#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"

namespace voxtrel {

// The recorded audio of the line and the worker thread that runs the
// detectors over it in blocks of 256 samples. The worker starts at the first
// open and runs until the library is unloaded.
class DspChannel {
public:
    static constexpr int kAlawCapacity = 1024;
    static constexpr int kMaximumAdd = 256;
    static constexpr int kBlockLength = 256;

    using ResultCallback = int (*)(int32_t code, const char *text, int32_t length, void *user);

    DspChannel() = default;
    ~DspChannel();
    DspChannel(const DspChannel &) = delete;
    DspChannel &operator=(const DspChannel &) = delete;

    void SetResultCallback(ResultCallback callback, void *user);
    // Appends at most 256 bytes, no more than the free space, and wakes the worker.
    void AddAlaw(const uint8_t *data, int32_t length);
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

    // The caller-ID text being collected (at most 39 characters) and its
    // copy; the detectors store what they decode here.
    static constexpr size_t kCallerIdLength = 39;
    void StoreCallerId(const std::string &text);
    void ClearCallerId();
    bool CallerIdEmpty();
    // Keeps only the digits of the text, ends its windows and returns it.
    std::string CallerIdDigits();
    // Keeps only the digits of the copy and returns it.
    std::string LastCallerId();
    // Starts the worker once; true when it runs.
    bool StartWorker();
    // Sets the stop flag and waits for the worker to end.
    void StopWorker();
    bool WorkerRunning() const { return m_workerRunning.load(); }
    int32_t AlawFill();
    int64_t BlocksProcessed() const { return m_blocksProcessed.load(); }

private:
    static uint32_t WorkerThread(void *self);
    void RunWorker();

    std::mutex m_mutex;
    uint8_t m_alaw[kAlawCapacity] = {};
    int32_t m_alawFill = 0;
    ResultCallback m_resultCallback = nullptr;
    void *m_resultUser = nullptr;
    std::atomic<int32_t> m_stop{0};
    platform::Event m_wake{true};
    platform::ThreadHandle m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::atomic<int64_t> m_blocksProcessed{0};

    std::string m_callerIdText;
    std::string m_callerIdCopy;
    std::atomic<int32_t> m_fskArmed{0};
    std::atomic<int32_t> m_toneOn{0};
    std::atomic<int32_t> m_busyArmed{0};
    std::atomic<int32_t> m_ringbackArmed{0};
    std::atomic<int32_t> m_dtmfCidWindow{1};
    std::atomic<int32_t> m_dtmfCidCountdown{0};
    std::atomic<int32_t> m_fskHold{0};
};

} // namespace voxtrel
