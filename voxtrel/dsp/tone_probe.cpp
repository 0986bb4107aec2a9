// The tone detector's probe tracker: the level of the 300 Hz probe echo per raw window, and
// the step of that level that tells the far end picked up.

#include "voxtrel/dsp/tone_detector.h"

#include <algorithm>
#include <iterator>

#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/levels.h"

namespace voxtrel {

namespace {

constexpr int32_t ProbePeakWindow = 256;
constexpr int32_t PatternLength = 10;

} // namespace

uint32_t ToneDetector::ProbeLevel(const float *samples) const
{
    float power = 0.0f;
    // Like the bands, the recursion leaves out the first two samples.
    if (!GoertzelBank(samples + 2, &power, &ProbeFrequency, &m_probeCoefficient,
                      ProbeWindow - 2, 1, SampleRate))
        return 0;
    const float level = 100.0f * power;
    return level >= 4294967040.0f ? 0xffffff00u : static_cast<uint32_t>(level);
}

int32_t ToneDetector::ProcessProbeWindow(const float *samples, int32_t count)
{
    if (samples == nullptr || count < ProbeWindow
        || !m_probeCheck.load(std::memory_order_relaxed))
        return 0;
    const bool quiet = PeakLevel(samples, std::min(count, ProbePeakWindow)) < ProbeQuietPeak;
    TrackProbeLevel(quiet ? 0 : ProbeLevel(samples));
    return ProbeDetected() ? 11 : 0;
}

void ToneDetector::TrackProbeLevel(uint32_t level)
{
    if (!m_probeCheck.load(std::memory_order_relaxed))
        return;
    ++m_probeCalls;
    m_probeDetected = false;

    const uint32_t leavingTwenty = m_probeLevels[m_probePosition];
    const uint32_t leavingTen = m_probeLevels[(m_probePosition + PatternLength) % ProbeLevels];
    m_probeLevels[m_probePosition] = level;
    m_probeSumOfTwenty = m_probeSumOfTwenty - leavingTwenty + level;
    m_probeSumOfTen = m_probeSumOfTen - leavingTen + level;
    // Mean of the ten levels before the last ten.
    const uint32_t older = (m_probeSumOfTwenty - m_probeSumOfTen) / PatternLength;
    m_probeMarks[m_probePosition] = 0;

    if (m_probeCalls >= ProbeLevels) {
        uint16_t mark = 0;
        if (3 * older / 2 < level)
            mark = 1;
        else if (older > 2 * level)
            mark = 2;
        if (mark != 0) {
            m_probeMarks[m_probePosition] = mark;
            if (ProbePattern(older))
                m_probeDetected = true;
        }
    }
    m_probePosition = static_cast<uint16_t>((m_probePosition + 1) % ProbeLevels);
}

bool ToneDetector::ProbePattern(uint32_t older) const
{
    // The last ten windows, oldest first: a rise (mark 1) or fall (mark 2) in the first two
    // and the last four, with a dip or bump of one to three windows somewhere between.
    uint16_t marks[PatternLength];
    uint32_t levels[PatternLength];
    for (int32_t k = 0; k < PatternLength; ++k) {
        const int32_t index = (m_probePosition + ProbeLevels - (PatternLength - 1) + k)
            % ProbeLevels;
        marks[k] = m_probeMarks[index];
        levels[k] = m_probeLevels[index];
    }
    const uint16_t kind = marks[0];
    if (kind == 0 || marks[1] != kind)
        return false;
    for (int32_t k = 2; k < 6; ++k) {
        if (marks[k] != kind && marks[k] != 0)
            return false;
    }
    for (int32_t k = 6; k < PatternLength; ++k) {
        if (marks[k] != kind)
            return false;
    }
    const auto [lowest, highest] = std::minmax_element(levels + 6, levels + PatternLength);
    if (!(*highest < 3 * *lowest))
        return false;

    const bool rise = kind == 1;
    const uint32_t threshold = rise ? (std::max(levels[0], levels[1]) + older) / 2
                                    : (std::min(levels[0], levels[1]) + older) / 2;
    // The windows of 3..6 back on the old side of the threshold form one group of 1..3.
    int32_t groups = 0;
    int32_t members = 0;
    bool inGroup = false;
    for (int32_t k = 2; k < 6; ++k) {
        const bool back = rise ? levels[k] < threshold : levels[k] > threshold;
        if (back && !inGroup)
            ++groups;
        members += back ? 1 : 0;
        inGroup = back;
    }
    return groups == 1 && members >= 1 && members <= 3;
}

void ToneDetector::ResetProbe()
{
    std::fill(std::begin(m_probeLevels), std::end(m_probeLevels), 0u);
    std::fill(std::begin(m_probeMarks), std::end(m_probeMarks), uint16_t{0});
    m_probePosition = 0;
    m_probeDetected = false;
    m_probeSumOfTen = 0;
    m_probeSumOfTwenty = 0;
    m_probeCalls = 0;
}

} // namespace voxtrel
