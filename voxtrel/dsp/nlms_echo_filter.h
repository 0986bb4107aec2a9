#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace voxtrel {

// A normalised LMS filter over the played reference: the history of the last
// Taps reference samples (newest first), its weights and the power of the
// history. The step is 0.75 / (power + 1e9), so it adapts slowly on a weak
// reference.
template <int Taps>
class NlmsEchoFilter {
public:
    static constexpr int kTaps = Taps;
    static constexpr float kStep = 0.75f;
    static constexpr float kRegularisation = 1e9f;

    // The history moves on by one sample; the oldest drops out.
    void Push(int16_t reference)
    {
        float oldest = m_buffer[m_start + Taps - 1];
        if (m_start == 0) {
            // The window reaches the buffer's start: it moves to the end in one copy.
            std::memmove(m_buffer + kBuffer - Taps + 1, m_buffer, (Taps - 1) * sizeof(float));
            m_start = kBuffer - Taps + 1;
        }
        --m_start;
        m_buffer[m_start] = reference;
        // The squares are whole numbers: the sum is kept exactly and never drifts.
        auto old = static_cast<int64_t>(oldest);
        m_power += int64_t{reference} * reference - old * old;
    }

    // The error of the recorded sample against the filter's estimate of the
    // echo; the weights adapt towards it.
    float Adapt(float recorded)
    {
        const float *__restrict history = m_buffer + m_start;
        float *__restrict weights = m_weights;
        float error = recorded - Estimate(history);
        float gain = error * kStep / (static_cast<float>(m_power) + kRegularisation);
        for (int k = 0; k < Taps; ++k)
            weights[k] += gain * history[k];
        return error;
    }

    int64_t Power() const { return m_power; }
    float Weight(int k) const { return m_weights[k]; }
    float History(int k) const { return m_buffer[m_start + k]; }

private:
    // Room for many pushes between two copies of the window.
    static constexpr int kBuffer = 4 * Taps;
    static constexpr int kLanes = 8;
    static_assert(Taps % kLanes == 0);

    float Estimate(const float *__restrict history) const
    {
        // Separate partial sums let the compiler use vector lanes.
        const float *__restrict weights = m_weights;
        float sums[kLanes] = {};
        for (int k = 0; k < Taps; k += kLanes) {
            for (int lane = 0; lane < kLanes; ++lane)
                sums[lane] += weights[k + lane] * history[k + lane];
        }
        float total = 0.0f;
        for (float sum : sums)
            total += sum;
        return total;
    }

    float m_buffer[kBuffer] = {};
    int m_start = kBuffer - Taps;
    float m_weights[Taps] = {};
    int64_t m_power = 0;
};

// An error sample as 16 bits: clamped, truncated towards zero.
inline int32_t ClampedError(float error)
{
    return static_cast<int32_t>(std::clamp(error, -32768.0f, 32767.0f));
}

// The level rule of a seized line: the residue is damped more the louder the
// reference's peak (level) in its half of the block.
inline int32_t LevelRuleSeized(int32_t value, int32_t level)
{
    if (level > 30000)
        return value / 32;
    if (level >= 2048)
        return value / (level / 4096 + 2);
    return value;
}

// The milder rule of a released line (the telephone's own audio).
inline int32_t LevelRuleReleased(int32_t value, int32_t level)
{
    if (level < 12000)
        return value;
    return value / (level / 12000 + 1);
}

} // namespace voxtrel
