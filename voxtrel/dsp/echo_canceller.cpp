/*
 * Keeps a FIFO of up to 512 played samples; the feed methods append to it and CancelEcho consumes
 * it from the front, one recorded block at a time. A mutex guards the FIFO, its peak and the
 * scratch buffer, while the switches and the far-end-only count are atomics. CancelEcho copies its
 * reference under the lock, runs the filter and level rules unlocked, then locks again to consume
 * the same number of samples.
 */
#include "voxtrel/dsp/echo_canceller.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/levels.h"

namespace voxtrel {

int32_t EchoCanceller::FeedEchoReference(const uint8_t *alaw, int32_t length)
{
    if (!Enabled())
        return 0;
    // A null buffer counts as zero samples but still returns 1; longer input is cut to the FIFO's
    // 512.
    int32_t count = alaw == nullptr ? 0 : std::clamp(length, 0, kCapacity);
    std::lock_guard<std::mutex> lock(m_lock);
    // The scratch is the play thread's: the lock keeps a second feeder out.
    AlawBufferToLinear(alaw, count, m_scratch);
    AppendLocked(m_scratch, count);
    return 1;
}

int32_t EchoCanceller::FeedLinearReference(const int16_t *samples, int32_t count)
{
    if (!Enabled())
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    AppendLocked(samples, samples == nullptr ? 0 : std::clamp(count, 0, kCapacity));
    return 1;
}

void EchoCanceller::AppendLocked(const int16_t *samples, int32_t count)
{
    if (count <= 0)
        return;
    // When full, the oldest samples are dropped: with 500 held and 20 arriving, overflow is 8, 492
    // samples move down and the 20 new ones end at 512. The peak is then taken over the whole
    // FIFO.
    int32_t overflow = m_fill + count - kCapacity;
    if (overflow > 0) {
        std::memmove(m_fifo, m_fifo + overflow, static_cast<size_t>(m_fill - overflow) * 2);
        m_fill -= overflow;
    }
    std::memcpy(m_fifo + m_fill, samples, static_cast<size_t>(count) * 2);
    m_fill += count;
    m_referencePeak = PeakLevel(m_fifo, m_fill);
}

void EchoCanceller::ConsumeLocked(int32_t count)
{
    int32_t kept = std::max(m_fill - count, 0);
    std::memmove(m_fifo, m_fifo + (m_fill - kept), static_cast<size_t>(kept) * 2);
    // Zeroing the tail keeps every slot at or past m_fill at zero, so a block longer than the fill
    // reads silence as its reference.
    std::fill(m_fifo + kept, m_fifo + kCapacity, int16_t{0});
    m_fill = kept;
}

bool EchoCanceller::CancelEcho(int16_t *samples, int32_t count)
{
    if (!Enabled() || samples == nullptr || count <= 0 || count > kMaximumBlock)
        return false;
    int16_t reference[kMaximumBlock];
    int32_t referencePeak = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::memcpy(reference, m_fifo, static_cast<size_t>(count) * 2);
        referencePeak = m_referencePeak;
    }
    int32_t microphonePeak = PeakLevel(samples, count);
    int32_t half = count / 2;
    int32_t levelA = PeakLevel(reference, half);
    int32_t levelB = PeakLevel(reference + half, count - half);
    // The filter adapts only when either half of the reference is loud enough; otherwise the
    // microphone passes through, though its reference samples still enter the filter.
    bool filtering = levelA >= kQuietReference || levelB >= kQuietReference;

    int32_t errors[kMaximumBlock];
    for (int32_t i = 0; i < count; ++i) {
        m_filter.Push(reference[i]);
        errors[i] = filtering ? ClampedError(m_filter.Adapt(samples[i])) : samples[i];
    }
    if (!RemoteDtmfMode()) {
        for (int32_t i = 0; i < count; ++i)
            errors[i] = LevelRuleSeized(errors[i], i < half ? levelA : levelB);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ConsumeLocked(count);
    }
    int32_t farEndCount = 0;
    // Blocks where the FIFO's peak, taken before consuming, exceeds three times the microphone's
    // peak grow the count, capped at 2^30; any other block clears it.
    if (referencePeak > 3 * microphonePeak)
        farEndCount = std::min(m_farEndOnly.load() + count, 1 << 30);
    m_farEndOnly.store(farEndCount);
    // Beyond 100 such samples the output is divided by 32; with 80-sample blocks this starts on
    // the second block.
    bool farEndOnly = farEndCount > kFarEndOnlySamples;
    for (int32_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(farEndOnly ? errors[i] >> 5 : errors[i]);
    return true;
}

void EchoCanceller::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fill = 0;
    std::fill(std::begin(m_fifo), std::end(m_fifo), int16_t{0});
    m_referencePeak = 0;
    m_farEndOnly.store(0);
}

int32_t EchoCanceller::ReferenceFill()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fill;
}

int16_t EchoCanceller::ReferenceSample(int32_t index)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return index >= 0 && index < kCapacity ? m_fifo[index] : 0;
}

int32_t EchoCanceller::ReferencePeak()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_referencePeak;
}

} // namespace voxtrel
