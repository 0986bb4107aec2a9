// The tone detector's set-up, its per-block sequence, the cadence tracker and its tests.

#include "voxtrel/dsp/tone_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

#include "voxtrel/dsp/levels.h"

namespace voxtrel {

namespace {

float Coefficient(float frequency, int rate)
{
    // Goertzel coefficient 2 cos(2 pi f / rate): 450 Hz at 8000 gives 2 cos(0.3534), about 1.876.
    return static_cast<float>(2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate));
}

// Points of the block's transform: the largest power of two (16..2048) not above it.
int32_t TransformPoints(int32_t blockSize)
{
    int32_t points = 2048;
    // Halves from 2048 until the points fit: a 256-sample block gives 256, a 200-sample block
    // gives 128, and anything under 32 gives 16.
    while (points > 16 && points > blockSize)
        points /= 2;
    return points;
}

constexpr int32_t MinimumBlockSize = 16;
constexpr int32_t MaximumBlockSize = 8000;
constexpr uint32_t TalkSilenceCeiling = 0xfffffffe;

} // namespace

const float ToneDetector::BandFrequencies[Bands] = {400.0f, 420.0f, 430.0f, 440.0f,
                                                    450.0f, 470.0f, 490.0f};

void ToneTable::Derive()
{
    // Counts restart at zero, so Derive must run again after any entry change; the default entries
    // give the singles 450 and 437 and no pairs.
    singleCount = 0;
    pairCount = 0;
    for (const auto &entry : entries) {
        if (entry[0] > 0 && entry[1] > 0) {
            pairs[pairCount][0] = entry[0];
            pairs[pairCount][1] = entry[1];
            ++pairCount;
        } else if (entry[0] > 0 || entry[1] > 0) {
            singles[singleCount++] = entry[0] > 0 ? entry[0] : entry[1];
        }
    }
    for (int32_t pair = 0; pair < pairCount; ++pair) {
        // Stored at pair and pairCount + pair, the same order in which HeardProgrammedPair lays
        // out its frequencies.
        pairCoefficients[pair] = Coefficient(static_cast<float>(pairs[pair][0]), Rate);
        pairCoefficients[pairCount + pair] = Coefficient(static_cast<float>(pairs[pair][1]),
                                                         Rate);
    }
}

ToneDetector::ToneDetector()
    : m_spectrum(TransformPoints(256))
{
    for (int band = 0; band < Bands; ++band)
        m_bandCoefficients[band] = Coefficient(BandFrequencies[band], SampleRate);
    m_probeCoefficient = Coefficient(ProbeFrequency, SampleRate);
    m_table.Derive();
    ResetToneDetector();
}

void ToneDetector::SetBlockSize(int32_t samples)
{
    // A block must hold a transform and the band recursions; anything else would divide by
    // zero or read past the block.
    if (samples < MinimumBlockSize || samples > MaximumBlockSize)
        return;
    m_blockSize.store(samples, std::memory_order_relaxed);
    // 8 samples per millisecond at 8000 Hz: 5500 ms over 256-sample blocks gives 44000 / 256 = 171
    // blocks.
    m_silenceBlocks.store(m_silenceMilliseconds.load(std::memory_order_relaxed) * 8 / samples,
                          std::memory_order_relaxed);
}

int32_t ToneDetector::SetSilenceLength(int32_t milliseconds)
{
    const int32_t blocks = static_cast<int32_t>(int64_t{milliseconds} * 8 / blockSize());
    m_silenceMilliseconds.store(milliseconds, std::memory_order_relaxed);
    m_silenceBlocks.store(blocks, std::memory_order_relaxed);
    return blocks;
}

void ToneDetector::SetTalkSilence(uint32_t seconds)
{
    // 4 s at 256 samples gives 32000 / 256 = 125 blocks; a limit of 0 turns the end-of-call test
    // off.
    const auto limit = static_cast<uint32_t>(uint64_t{seconds} * SampleRate
                                             / static_cast<uint32_t>(blockSize()));
    m_talkSilenceLimit.store(limit, std::memory_order_relaxed);
}

void ToneDetector::SetBusyCount(int32_t count)
{
    // Kept as given; the busy test repairs a count outside 1..256.
    m_busyCount.store(static_cast<int16_t>(count), std::memory_order_relaxed);
}

int32_t ToneDetector::SetToneBand(int32_t low, int32_t high)
{
    if (low <= 0 || low > high || high > 3400)
        return 0;
    m_bandLow.store(low, std::memory_order_relaxed);
    m_bandHigh.store(high, std::memory_order_relaxed);
    return 1;
}

void ToneDetector::SetAutomaticCheck(int32_t on)
{
    m_automaticCheck.store(on, std::memory_order_relaxed);
}

int32_t ToneDetector::SetTonePair(int32_t first, int32_t second, int32_t index)
{
    // Both frequencies must be 50 Hz or more, so this call always writes a pair, never a single or
    // an empty entry.
    if (index < 0 || index >= ToneTable::Entries || first < 50 || second < 50)
        return 0;
    std::lock_guard lock(m_tableLock);
    m_table.entries[index][0] = first;
    m_table.entries[index][1] = second;
    m_table.Derive();
    return 1;
}

ToneTable ToneDetector::toneTable() const
{
    std::lock_guard lock(m_tableLock);
    return m_table;
}

void ToneDetector::SetProbeCheck(bool on)
{
    m_probeCheck.store(on, std::memory_order_relaxed);
}

ToneBlockResults ToneDetector::ProcessBlock(const float *samples, int32_t count,
                                            bool dtmfKeyFound, bool busyArmed,
                                            bool ringbackArmed)
{
    const int32_t size = blockSize();
    if (samples == nullptr || count < size)
        return {};
    if (dtmfKeyFound && automaticCheck()) {
        ResetToneDetector();
        return {};
    }
    {
        std::lock_guard lock(m_tableLock);
        // One copy per block keeps the table steady for the pair test and TrackCadence while
        // set-up calls change it.
        m_blockTable = m_table;
    }

    // A block is a sound when it is loud enough and its energy gathers in a few bins or in
    // a programmed pair; white noise, however loud, counts as a quiet block.
    bool sound = false;
    int32_t frequency = 0;
    if (PeakLevel(samples, size) >= LoudPeak) {
        if (m_blockTable.pairCount > 0 && !automaticCheck()
            && HeardProgrammedPair(samples, size, m_blockTable)) {
            sound = true;
            frequency = PairHeard;
        } else {
            const int32_t dominant = DominantOfBlock(samples, size);
            // strongestShare describes the transform DominantOfBlock just ran, so it must be read
            // after that call.
            sound = m_spectrum.strongestShare() >= SoundShare;
            frequency = dominant < 50 ? 0 : dominant;
        }
    }
    if (sound) {
        // AnalyseSound tracks the step and records the bands; its 1, another tone for the sixth
        // step of a period, ends the block with 8 and skips every test below.
        if (AnalyseSound(samples, size, frequency) == 1)
            return {8, false};
    } else {
        // A quiet block enters the history as empty, and RecordBands then feeds a zero step to the
        // tracker.
        RecordBands(-1, -1, 0, 0);
    }

    ToneBlockResults results;
    // The busy test clears the cadence whenever it holds, armed or not.
    const bool busy = IsBusy();
    if (busy && busyArmed)
        results.result = 4;
    else if (HasNoSteadyTone())
        results.result = 6;
    else if (IsSilenceTooLong())
        results.result = 7;
    else if (IsSteadyTone() && ringbackArmed)
        results.result = 5;
    results.endOfCall = IsTalkSilenceReached();
    return results;
}

int32_t ToneDetector::DominantOfBlock(const float *samples, int32_t count)
{
    const int32_t points = TransformPoints(count);
    // Only after the block size changed are the tables made again.
    if (m_spectrum.points() != points)
        m_spectrum.Prepare(points);
    return m_spectrum.DominantFrequency(samples, count, SampleRate);
}

int32_t ToneDetector::FrequencyOfBlock(const float *samples, int32_t count)
{
    {
        std::lock_guard lock(m_tableLock);
        m_blockTable = m_table;
    }
    if (m_blockTable.pairCount > 0 && !automaticCheck()
        && HeardProgrammedPair(samples, count, m_blockTable))
        return PairHeard;
    const int32_t dominant = DominantOfBlock(samples, count);
    return dominant < 50 ? 0 : dominant;
}

int32_t ToneDetector::BlockFrequency(const float *samples, int32_t count)
{
    return TrackCadence(FrequencyOfBlock(samples, count));
}

// A pair step always continues the run. In automatic mode the step must repeat the run's frequency
// inside the band, ends included; otherwise it must lie within 10 Hz of a programmed single, so
// with the default singles 445 continues and 460 does not.
bool ToneDetector::ContinuesRun(int32_t frequency, const ToneTable &table) const
{
    if (frequency == PairHeard)
        return true;
    if (automaticCheck())
        return frequency == m_runFrequency && frequency >= bandLow() && frequency <= bandHigh();
    for (int32_t single = 0; single < table.singleCount; ++single) {
        if (std::abs(frequency - table.singles[single]) < 10)
            return true;
    }
    return false;
}

int32_t ToneDetector::TrackCadence(int32_t frequency)
{
    // Pre-increment: m_ringPosition always names the newest step, and the ring counts as wrapped
    // once 190 steps are in.
    if (++m_ringPosition == RingLength) {
        m_ringPosition = 0;
        m_ringWrapped = true;
    }
    m_ring[m_ringPosition] = frequency;
    if (frequency == 0) {
        if (m_talkSilenceCount < TalkSilenceCeiling)
            ++m_talkSilenceCount;
    } else {
        m_talkSilenceCount = 0;
    }
    ++m_stepCounter;

    if (ContinuesRun(frequency, m_blockTable)) {
        m_silentSteps = 0;
        m_runLength.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }

    // The run ended: a busy cycle is a burst and its pause that together last about twice
    // the reference burst.
    if (m_referenceFrequency == 0)
        m_referenceFrequency = frequency;
    const int32_t runLength = m_runLength.load(std::memory_order_relaxed);
    // Only a run of 6 or more steps closes a cycle. Its pause, the non-continuing steps in
    // m_periodLength since the last such run, must lie within 4 of the reference run: a reference
    // of 10 accepts 6..14, and one of 6 accepts 4..10.
    if (runLength >= 6) {
        bool restart = true;
        if (!(automaticCheck() && m_runFrequency != m_referenceFrequency)
            && m_periodLength >= std::max(m_referenceRun - 4, 4)
            && m_periodLength <= m_referenceRun + 4) {
            const auto tail = static_cast<uint32_t>(blockSize())
                * static_cast<uint32_t>(m_stepCounter);
            // Once enough cycles are counted, later ones only move the tail and leave the period
            // running until IsBusy clears the cadence.
            if (m_cycleCount >= busyCount()) {
                m_tailSamples.store(tail, std::memory_order_relaxed);
                return 0;
            }
            ++m_cycleCount;
            m_tailSamples.store(tail, std::memory_order_relaxed);
            restart = false;
        }
        if (restart) {
            m_referenceFrequency = m_runFrequency;
            m_referenceRun = runLength;
        }
        m_periodLength = 0;
        m_otherToneCount = 0;
    }

    int32_t result = 0;
    ++m_periodLength;
    if (frequency != 0) {
        m_silentSteps = 0;
        // Equality gives the 1 once per period, on the sixth step with another non-zero frequency;
        // the count restarts when a long run closes.
        if (frequency != m_referenceFrequency && ++m_otherToneCount == 6)
            result = 1;
    } else {
        ++m_silentSteps;
    }

    // A period far beyond the reference clears the cadence: a reference of 10 needs more than 30
    // steps, and one of 2 more than 11. Otherwise this step opens a new run of one.
    if (m_periodLength > 3 * m_referenceRun && m_periodLength > m_referenceRun + 9) {
        ClearCadence();
    } else {
        m_runFrequency = frequency;
        m_runLength.store(1, std::memory_order_relaxed);
    }
    return result;
}

bool ToneDetector::IsBusy()
{
    int16_t count = busyCount();
    if (count < 1 || count > 256) {
        count = 4;
        m_busyCount.store(count, std::memory_order_relaxed);
    }
    // At least two cycles are needed even for a busy count of 1; holding clears the cadence, so
    // every report needs fresh cycles.
    if (m_cycleCount < 2 || m_cycleCount < count)
        return false;
    ClearCadence();
    return true;
}

bool ToneDetector::HasNoSteadyTone() const
{
    if (!m_ringWrapped)
        return false;
    const bool automatic = automaticCheck();
    const int32_t low = bandLow();
    const int32_t high = bandHigh();
    // About 5.6 s from the oldest step on; each step against the second that follows it.
    constexpr int32_t Examined = 176;
    constexpr int32_t Following = 32;
    int32_t index = m_ringPosition;
    for (int32_t step = 0; step < Examined; ++step) {
        if (++index == RingLength)
            index = 0;
        const int32_t frequency = m_ring[index];
        if (automatic && (frequency < low || frequency > high))
            continue;
        // Either mode examines only steps strictly inside the band, so zero steps and pair steps
        // are never examined.
        if (frequency <= low || frequency >= high)
            continue;
        // The following steps in at most two runs of the ring, without a division each.
        const int32_t firstRun = std::min(Following, RingLength - 1 - index);
        int32_t same = 0;
        for (int32_t next = 1; next <= firstRun; ++next)
            same += m_ring[index + next] == frequency ? 1 : 0;
        for (int32_t next = 0; next < Following - firstRun; ++next)
            same += m_ring[next] == frequency ? 1 : 0;
        if (same >= Following / 2)
            return false;
    }
    return true;
}

bool ToneDetector::IsSilenceTooLong() const
{
    // Strictly greater: with the default 171 blocks, the 172nd silent step in a row reports.
    return m_silentSteps > silenceBlocks();
}

bool ToneDetector::IsSteadyTone() const
{
    return runLength() > 16;
}

bool ToneDetector::IsTalkSilenceReached() const
{
    const uint32_t limit = talkSilenceLimit();
    // Equality reports once per silence, on the block where the count reaches the limit; a limit
    // of 0 switches it off.
    return limit != 0 && m_talkSilenceCount == limit;
}

// Clears only the cadence; the ring, the silence counters, the other-tone count and the band
// history stay, so a busy report leaves the other tests undisturbed.
void ToneDetector::ClearCadence()
{
    m_referenceFrequency = 0;
    m_referenceRun = 0;
    m_cycleCount = 0;
    m_stepCounter = 0;
    m_runFrequency = 0;
    m_periodLength = 0;
    m_runLength.store(0, std::memory_order_relaxed);
}

// Resets everything except the settings, the tail samples and the talk-silence count. The ring's
// old values stay, but with m_ringWrapped false the no-steady-tone test waits for a fresh full
// pass.
void ToneDetector::ResetToneDetector()
{
    ClearCadence();
    m_otherToneCount = 0;
    m_silentSteps = 0;
    m_ringPosition = 0;
    m_ringWrapped = false;
    std::fill(std::begin(m_history), std::end(m_history), HistoryEntry{});
    m_historyPosition = 0;
    std::fill(std::begin(m_bandEntries), std::end(m_bandEntries), int16_t{0});
    std::fill(std::begin(m_bandLevelSums), std::end(m_bandLevelSums), 0);
    ResetProbe();
}

} // namespace voxtrel
