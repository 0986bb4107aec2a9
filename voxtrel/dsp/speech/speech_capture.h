#pragma once

// The recogniser's level detector: collects one utterance from the recorded blocks.
// A capture starts on a quiet block after the 400 samples heard before it, grows while
// the line is loud and ends after 0.5 s of quiet or when the buffer is full.

#include <cstdint>
#include <span>
#include <vector>

namespace voxtrel::speech {

inline constexpr int kPreRollSamples = 400;
inline constexpr int kCaptureCapacity = 24000;
inline constexpr int kCaptureSilenceLimit = 4000;
inline constexpr int kMinimumLoudBlocks = 5;

// 0 quiet (mean |s| / 32767 below 0.007), 1 below 0.025, 2 loud.
int BlockLevelClass(const int16_t *samples, int32_t count);

class SpeechCapture {
public:
    enum class Step { Waiting, Capturing, Ended };

    // One recorded block. Ended: the capture is complete and stays in Samples() until
    // Clear().
    Step Feed(const int16_t *samples, int32_t count);

    // Count, silence run, loud blocks and pre-roll back to the start.
    void Clear();

    bool Capturing() const { return m_capturing; }
    int LoudBlocks() const { return m_loudBlocks; }
    std::span<const int16_t> Samples() const { return {m_samples.data(), m_count}; }

private:
    void KeepPreRoll(const int16_t *samples, int32_t count);
    bool Append(const int16_t *samples, int32_t count);

    int16_t m_preRoll[kPreRollSamples] = {};
    std::vector<int16_t> m_samples = std::vector<int16_t>(kCaptureCapacity);
    size_t m_count = 0;
    int32_t m_silenceRun = 0;
    int m_loudBlocks = 0;
    bool m_capturing = false;
};

} // namespace voxtrel::speech
