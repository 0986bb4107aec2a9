/*
 * Gathers one utterance from a stream of blocks into a fixed buffer. Feed classifies each block by
 * its mean level. While waiting, non-quiet blocks only refresh the 400-sample pre-roll, and the
 * first quiet block starts a capture by appending that pre-roll. While capturing, blocks are
 * appended and level-2 blocks are counted; a quiet run longer than the limit ends the capture.
 * Only Clear resets the count, so without it a new capture appends after the old one.
 */
#include "voxtrel/dsp/speech/speech_capture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace voxtrel::speech {

int BlockLevelClass(const int16_t *samples, int32_t count)
{
    // Example: a mean |s| of 300 gives 300/32767 ≈ 0.0092, which is class 1.
    if (count <= 0)
        return 0;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += std::abs(static_cast<int32_t>(samples[i])) / 32767.0;
    const double level = sum / count;
    if (level < 0.007)
        return 0;
    return level < 0.025 ? 1 : 2;
}

void SpeechCapture::Clear()
{
    m_count = 0;
    m_silenceRun = 0;
    m_loudBlocks = 0;
    m_capturing = false;
    std::fill(std::begin(m_preRoll), std::end(m_preRoll), 0);
}

void SpeechCapture::KeepPreRoll(const int16_t *samples, int32_t count)
{
    if (count > kPreRollSamples)
        return;
    // Shifts the window left by count and copies the block to its end, keeping the latest 400
    // samples. A block longer than the pre-roll leaves it unchanged.
    std::memmove(m_preRoll, m_preRoll + count, (kPreRollSamples - count) * sizeof(int16_t));
    std::memcpy(m_preRoll + kPreRollSamples - count, samples, count * sizeof(int16_t));
}

// True when the buffer filled up (the rest of the block is dropped).
bool SpeechCapture::Append(const int16_t *samples, int32_t count)
{
    // The last two slots of the capacity are never filled. The copy stops at the remaining room.
    const size_t full = kCaptureCapacity - 2;
    const size_t room = full - m_count;
    const size_t taken = std::min(room, static_cast<size_t>(count));
    std::copy(samples, samples + taken, m_samples.begin() + static_cast<std::ptrdiff_t>(m_count));
    m_count += taken;
    return m_count >= full;
}

SpeechCapture::Step SpeechCapture::Feed(const int16_t *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return m_capturing ? Step::Capturing : Step::Waiting;
    // Blocks are capped at the buffer capacity before they are classified.
    count = std::min(count, static_cast<int32_t>(kCaptureCapacity));
    const int level = BlockLevelClass(samples, count);
    if (!m_capturing) {
        if (level != 0) {
            KeepPreRoll(samples, count);
            return Step::Waiting;
        }
        m_capturing = true;
        // The pre-roll goes in ahead of the block that started the capture.
        Append(m_preRoll, kPreRollSamples);
    } else if (level != 0) {
        m_silenceRun = 0;
        if (level == 2)
            ++m_loudBlocks;
    } else {
        // Silence is counted in samples, and any non-quiet block resets it. The block that crosses
        // the limit is not appended.
        m_silenceRun += count;
        if (m_silenceRun > kCaptureSilenceLimit) {
            m_capturing = false;
            return Step::Ended;
        }
    }
    if (Append(samples, count)) {
        m_capturing = false;
        return Step::Ended;
    }
    return Step::Capturing;
}

} // namespace voxtrel::speech
