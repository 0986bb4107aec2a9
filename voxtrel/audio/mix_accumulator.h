#pragma once

#include <cstdint>
#include <memory>

namespace voxtrel::audio {

// The sums of one output block: one double per output byte, clipped to the
// 16-bit range after every addition, and the longest contribution.
class MixAccumulator {
public:
    static constexpr double kLimit = 32767.0;

    // False when the sums cannot be had.
    bool Start(uint8_t *block, int32_t length);
    // Adds k A-law bytes, each decoded and multiplied by the gain.
    void Add(const uint8_t *alaw, int32_t k, float gain);
    int32_t Longest() const { return m_longest; }
    // Encodes the first Longest() sums into the block, each times the output
    // gain and clipped before it is encoded; the block's new length.
    int32_t Finish(float outputGain);

private:
    uint8_t *m_block = nullptr;
    int32_t m_length = 0;
    int32_t m_longest = 0;
    std::unique_ptr<double[]> m_sums;
};

} // namespace voxtrel::audio
