#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "voxtrel/dsp/nlms_echo_filter.h"

namespace voxtrel {

// The 512 taps that the library adapts for its whole life.
using EchoFilter = NlmsEchoFilter<512>;

// The software echo canceller of boxes without one of their own: the play
// thread feeds what is played into a reference FIFO, the record thread takes
// each recorded block through the adaptive filter and the level rules.
class EchoCanceller {
public:
    static constexpr int32_t kCapacity = 512;
    static constexpr int32_t kMaximumBlock = 128;
    static constexpr int32_t kQuietReference = 256;
    static constexpr int32_t kFarEndOnlySamples = 100;

    // The filter is the library's and outlives this object; it is never reset.
    explicit EchoCanceller(EchoFilter &filter) : m_filter(filter) {}
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    void SetEchoCancel(int32_t on) { m_enabled.store(on != 0 ? 1 : 0); }
    int32_t SetRemoteDtmfMode(int32_t on)
    {
        m_remoteDtmfMode.store(on != 0 ? 1 : 0);
        return 1;
    }
    bool Enabled() const { return m_enabled.load() != 0; }
    bool RemoteDtmfMode() const { return m_remoteDtmfMode.load() != 0; }

    // 0 when disabled, else 1: appends up to 512 decoded A-law samples.
    int32_t FeedEchoReference(const uint8_t *alaw, int32_t length);
    // The same for samples already linear.
    int32_t FeedLinearReference(const int16_t *samples, int32_t count);
    // False when disabled, empty or longer than 128 samples (left as they
    // are); else the block is replaced by the echo-reduced signal.
    bool CancelEcho(int16_t *samples, int32_t count);
    void Reset();

    int32_t ReferenceFill();
    int16_t ReferenceSample(int32_t index);
    int32_t ReferencePeak();
    int32_t FarEndOnlyCount() const { return m_farEndOnly.load(); }

private:
    // Under the lock.
    void AppendLocked(const int16_t *samples, int32_t count);
    void ConsumeLocked(int32_t count);

    EchoFilter &m_filter;
    std::mutex m_lock;
    int32_t m_fill = 0;
    int16_t m_fifo[kCapacity] = {};
    std::atomic<int32_t> m_enabled{0};
    std::atomic<int32_t> m_remoteDtmfMode{0};
    int32_t m_referencePeak = 0;
    // Counted by the record thread; cleared by a reset.
    std::atomic<int32_t> m_farEndOnly{0};
    int16_t m_scratch[kCapacity] = {};
};

} // namespace voxtrel
