/*
 * Mixes A-law contributions into one output block. Start sets the block and zeroes one double per
 * byte, each Add decodes a contribution, applies its gain and sums it in, and Finish scales, clips
 * and re-encodes the sums.
 */
#include "voxtrel/audio/mix_accumulator.h"

#include <algorithm>
#include <new>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::audio {

bool MixAccumulator::Start(uint8_t *block, int32_t length)
{
    m_block = block;
    m_length = length;
    m_longest = 0;
    // The trailing () zero-fills the sums, and nothrow turns a failed allocation into a false
    // return.
    m_sums.reset(new (std::nothrow) double[static_cast<size_t>(length)]());
    return m_sums != nullptr;
}

void MixAccumulator::Add(const uint8_t *alaw, int32_t k, float gain)
{
    k = std::min(k, m_length);
    double scale = gain;
    for (int32_t i = 0; i < k; ++i) {
        double sum = m_sums[i] + AlawToLinear(alaw[i]) * scale;
        // Clipping after each step makes the order matter: 30000, then 30000, then -30000 leaves
        // 2767, not 30000.
        m_sums[i] = std::clamp(sum, -kLimit, kLimit);
    }
    m_longest = std::max(m_longest, k);
}

int32_t MixAccumulator::Finish(float outputGain)
{
    double gain = outputGain;
    for (int32_t i = 0; i < m_longest; ++i) {
        auto sample = static_cast<int16_t>(m_sums[i]);
        double value = static_cast<double>(static_cast<int64_t>(sample * gain));
        m_block[i] = LinearToAlaw(static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
    }
    return m_longest;
}

} // namespace voxtrel::audio
