#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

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
    // Empties the buffers and the collected caller-ID text.
    void Reset();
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
};

} // namespace voxtrel
