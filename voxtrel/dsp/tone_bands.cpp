// The tone detector's loud blocks: the seven 400..490 Hz band powers, their history with
// its second busy count, and the programmed tone pairs.

#include "voxtrel/dsp/tone_detector.h"

#include <algorithm>

#include "voxtrel/dsp/dtmf.h"

namespace voxtrel {

namespace {

// The band recursions leave out the first two samples of a block.
constexpr int32_t SkippedSamples = 2;

int16_t LevelOfPower(float power)
{
    return static_cast<int16_t>(std::min(power, 32767.0f));
}

} // namespace

void ToneDetector::BandPowers(const float *samples, int32_t count, float *powers)
{
    // Zeros in place of the skipped samples leave a recursion from zero state where it was,
    // so the block splits into four equal chunks.
    constexpr int32_t Chunks = 4;
    constexpr int32_t MaximumPadded = 1024;
    if (count % Chunks == 0 && count <= MaximumPadded) {
        if (m_bandTerms.chunkLength() != count / Chunks)
            m_bandTerms.Prepare(m_bandCoefficients, Bands, count / Chunks);
        float padded[MaximumPadded];
        std::fill(padded, padded + SkippedSamples, 0.0f);
        std::copy(samples + SkippedSamples, samples + count, padded + SkippedSamples);
        GoertzelTerms::Term terms[Chunks];
        m_bandTerms.ChunkTerms(padded, Chunks, terms);
        m_bandTerms.BlockPowers(terms, Chunks, powers);
        return;
    }
    if (!GoertzelBank(samples + SkippedSamples, powers, BandFrequencies, m_bandCoefficients,
                      count - SkippedSamples, Bands, SampleRate))
        std::fill(powers, powers + Bands, 0.0f);
}

int32_t ToneDetector::AnalyseLoudBlock(const float *samples, int32_t count)
{
    if (samples == nullptr || count <= SkippedSamples)
        return 0;
    return AnalyseSound(samples, count, FrequencyOfBlock(samples, count));
}

int32_t ToneDetector::AnalyseSound(const float *samples, int32_t count, int32_t frequency)
{
    const int32_t result = TrackCadence(frequency);

    float powers[Bands];
    BandPowers(samples, count, powers);
    int32_t strongest = -1;
    int32_t second = -1;
    float strongestPower = -1.0f;
    float secondPower = -1.0f;
    for (int32_t band = 0; band < Bands; ++band) {
        if (powers[band] > strongestPower) {
            second = strongest;
            secondPower = strongestPower;
            strongest = band;
            strongestPower = powers[band];
        } else if (powers[band] > secondPower) {
            second = band;
            secondPower = powers[band];
        }
    }
    if (strongestPower < BandFloor) {
        strongest = -1;
        strongestPower = 0.0f;
    }
    if (secondPower < BandFloor) {
        second = -1;
        secondPower = 0.0f;
    }
    RecordBands(strongest, second, LevelOfPower(strongestPower), LevelOfPower(secondPower));
    return result;
}

int32_t ToneDetector::RecordBands(int32_t first, int32_t second, int32_t firstLevel,
                                  int32_t secondLevel)
{
    HistoryEntry &entry = m_history[m_historyPosition];
    entry.firstLevel = static_cast<int16_t>(firstLevel);
    entry.secondLevel = static_cast<int16_t>(secondLevel);
    if (first >= 0 && first < Bands) {
        entry.first = static_cast<int16_t>(first + 1);
        ++m_bandEntries[first];
        m_bandLevelSums[first] += firstLevel;
    } else {
        // A block without a band is one more step without a tone.
        entry.first = 0;
        TrackCadence(0);
    }
    if (second >= 0 && second < Bands) {
        entry.second = static_cast<int16_t>(second + 1);
        ++m_bandEntries[second];
        m_bandLevelSums[second] += secondLevel;
    } else {
        entry.second = 0;
    }

    m_historyPosition = static_cast<int16_t>((m_historyPosition + 1) % HistoryLength);
    // The entry now at the position is the oldest: it leaves the counts.
    const HistoryEntry &oldest = m_history[m_historyPosition];
    if (oldest.first > 0) {
        --m_bandEntries[oldest.first - 1];
        m_bandLevelSums[oldest.first - 1] -= oldest.firstLevel;
    }
    if (oldest.second > 0) {
        --m_bandEntries[oldest.second - 1];
        m_bandLevelSums[oldest.second - 1] -= oldest.secondLevel;
    }
    if (m_historyPosition % 20 == 0)
        ScanBandHistory();
    return 0;
}

void ToneDetector::ScanBandHistory()
{
    int32_t best = -1;
    int32_t bestCount = 0;
    int32_t second = -1;
    int32_t secondCount = 0;
    for (int32_t band = 0; band < Bands; ++band) {
        if (m_bandEntries[band] > bestCount) {
            best = band;
            bestCount = m_bandEntries[band];
        } else if (m_bandEntries[band] > secondCount) {
            second = band;
            secondCount = m_bandEntries[band];
        }
    }
    if (best < 0)
        return;

    // Accepted levels lie strictly between half and twice the band's mean level.
    struct Range
    {
        int32_t low = 0;
        int32_t high = 0;
        bool Holds(int32_t level) const { return level > low && level < high; }
    };
    const int32_t bestMean = m_bandLevelSums[best] / bestCount;
    const Range firstRange{bestMean / 2, bestMean * 2};
    Range secondRange;
    if (second >= 0) {
        const int32_t secondMean = m_bandLevelSums[second] / secondCount;
        secondRange = {secondMean / 2, secondMean * 2};
    }
    const auto isPicked = [&](int16_t slot) {
        return slot > 0 && (slot - 1 == best || slot - 1 == second);
    };

    // Bursts of matching entries, oldest first; a sequence counts bursts of like length.
    int32_t burst = 0;
    int32_t lastBurst = 0;
    int32_t lastEnd = 0;
    int32_t sequence = 0;
    int32_t sequenceStart = 0;
    for (int32_t number = 1; number < HistoryLength; ++number) {
        const HistoryEntry &entry = m_history[(m_historyPosition + number) % HistoryLength];
        const bool matches = (isPicked(entry.first) && firstRange.Holds(entry.firstLevel))
            || (isPicked(entry.second) && secondRange.Holds(entry.secondLevel));
        if (matches) {
            ++burst;
            continue;
        }
        const int32_t length = burst;
        burst = 0;
        if (length <= 5 || length > 18)
            continue;
        const auto startSequence = [&] {
            lastBurst = length;
            sequence = 1;
            sequenceStart = length - number + 100;
            lastEnd = number;
        };
        if (lastBurst == 0 || lastBurst > length + 3 || lastBurst + 3 < length) {
            startSequence();
        } else if (lastEnd == 0 || length > (number - lastEnd) / 3) {
            lastBurst = length;
            ++sequence;
            lastEnd = number;
        } else if (number - lastEnd >= 5 || lastBurst + length > 18) {
            startSequence();
        } else {
            lastEnd = number;
            if (sequence == 1)
                sequenceStart = length - number + 100;
        }
    }

    const int16_t busy = busyCount();
    if (m_cycleCount < busy && sequence >= busy) {
        m_cycleCount = sequence;
        m_tailSamples.store(static_cast<uint32_t>(blockSize())
                                * static_cast<uint32_t>(sequenceStart),
                            std::memory_order_relaxed);
    }
}

bool ToneDetector::HeardProgrammedPair(const float *samples, int32_t count,
                                       const ToneTable &table)
{
    const int32_t pairs = table.pairCount;
    float frequencies[2 * ToneTable::Entries];
    for (int32_t pair = 0; pair < pairs; ++pair) {
        frequencies[pair] = static_cast<float>(table.pairs[pair][0]);
        frequencies[pairs + pair] = static_cast<float>(table.pairs[pair][1]);
    }
    float powers[2 * ToneTable::Entries];
    if (!GoertzelBank(samples, powers, frequencies, table.pairCoefficients, count, 2 * pairs,
                      SampleRate))
        return false;

    // A sine of amplitude A gives a power of about (A count / 2)^2 and a block energy of
    // A^2 count / 2, so 2 power / (count energy) is the tone's share of the block.
    float energy = 0.0f;
    for (int32_t index = 0; index < count; ++index)
        energy += samples[index] * samples[index];
    const float scale = energy > 0.0f ? 2.0f / (static_cast<float>(count) * energy) : 0.0f;

    // Both tones as the DTMF receiver decides a row and a column: strong enough, most of
    // the block's energy, and neither outweighing the other beyond the twist limits.
    for (int32_t pair = 0; pair < pairs; ++pair) {
        float low = powers[pair];
        float high = powers[pairs + pair];
        if (table.pairs[pair][0] > table.pairs[pair][1])
            std::swap(low, high);
        if (low < PairMinimumPower || high < PairMinimumPower)
            continue;
        if ((low + high) * scale < PairEnergyShare)
            continue;
        if (low > DtmfRowTwist * high || high > DtmfColumnTwist * low)
            continue;
        return true;
    }
    return false;
}

} // namespace voxtrel
