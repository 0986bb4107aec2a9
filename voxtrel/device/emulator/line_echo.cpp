/*
 * Keeps the linear value of each sample one box played in a ring of kKept slots, indexed by sample
 * number modulo kKept, and adds a weighted sum of those samples to recorded A-law samples. Samples
 * after m_end, or kKept or more before it, read as zero.
 */
#include "voxtrel/device/emulator/line_echo.h"

#include <algorithm>
#include <cmath>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::device {

void LineEcho::Played(int64_t first, const uint8_t *alaw, int count)
{
    if (first < 0 || count <= 0)
        return;
    // Samples never played between two blocks were silence.
    for (int64_t sample = std::max(m_end, first - kKept); sample < first; ++sample)
        m_played[static_cast<size_t>(sample % kKept)] = 0;
    for (int index = 0; index < count; ++index)
        m_played[static_cast<size_t>((first + index) % kKept)] = AlawToLinear(alaw[index]);
    // m_end never moves back, so a block written behind it overwrites slots without shortening
    // what PlayedAt can return.
    m_end = std::max(m_end, first + count);
}

int16_t LineEcho::PlayedAt(int64_t sample) const
{
    // Example: with m_end 10000, samples 1808 to 9999 are readable.
    if (sample < 0 || sample >= m_end || sample < m_end - kKept)
        return 0;
    return m_played[static_cast<size_t>(sample % kKept)];
}

void LineEcho::AddTo(const EchoResponse &response, int64_t first, int count, uint8_t *alaw) const
{
    if (response.impulse.empty())
        return;
    // For example, -6 dB gives a gain of about 0.5.
    double gain = std::pow(10.0, response.levelDb / 20.0);
    for (int index = 0; index < count; ++index) {
        int64_t sample = first + index;
        double echo = 0.0;
        // Tap t weighs the sample played t samples before this one.
        for (size_t tap = 0; tap < response.impulse.size(); ++tap) {
            if (response.impulse[tap] != 0.0)
                echo += response.impulse[tap] * PlayedAt(sample - static_cast<int64_t>(tap));
        }
        double value = AlawToLinear(alaw[index]) + gain * echo;
        // The sum is clamped to the 16-bit range before it is encoded back to A-law.
        alaw[index] = LinearToAlaw(static_cast<int16_t>(std::clamp(std::lround(value), -32768L,
                                                                    32767L)));
    }
}

} // namespace voxtrel::device
