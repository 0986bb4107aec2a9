/*
 * Detects DTMF keys in float samples at 8000 per second by Goertzel analysis of 16 tones: the row
 * and column tones and their second harmonics. DetectDtmf joins the samples left over from the
 * last call with the new ones, decides overlapping blocks every step samples, and keeps the
 * unfinished tail for the next call. Blocks are computed whole by GoertzelBank, or from per-chunk
 * terms that overlapping blocks share when the step divides the block length. Each block's code
 * passes through TakeBlockCode, which reports a key only after it has held long enough and then
 * ended.
 */
#include "voxtrel/dsp/dtmf.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <numbers>

namespace voxtrel {

// Each harmonic is twice its fundamental (697 Hz pairs with 1394 Hz at index 8), so powers[8 +
// row] and powers[12 + column] are the harmonics that DecideBlock checks.
const float DtmfFrequencies[DtmfFrequencyCount] = {
    697.0f, 770.0f, 852.0f, 941.0f,
    1209.0f, 1336.0f, 1477.0f, 1633.0f,
    1394.0f, 1540.0f, 1704.0f, 1882.0f,
    2418.0f, 2672.0f, 2954.0f, 3266.0f,
};

// Row 0, column 1 (697 and 1336 Hz) sits at index 1 and gives code 2, key '2'. Code 10 is '*', 11
// is '#', and 12 to 15 are 'A' to 'D'.
const int DtmfKeyCodes[16] = {
    1, 2, 3, 12,
    4, 5, 6, 13,
    7, 8, 9, 14,
    10, 0, 11, 15,
};

char DtmfKeyCharacter(int code)
{
    if (code >= 0 && code <= 9)
        return static_cast<char>('0' + code);
    switch (code) {
    case 10:
        return '*';
    case 11:
        return '#';
    case 12:
    case 13:
    case 14:
    case 15:
        return static_cast<char>('A' + code - 12);
    default:
        return 0;
    }
}

bool GoertzelBank(const float *samples,
                  float *powers,
                  const float* /*frequencies*/,
                  const float *coefficients,
                  int count,
                  int n,
                  int /*rate*/)
{
    if (n <= 0 || samples == nullptr || powers == nullptr || coefficients == nullptr)
        return false;
    // The DTMF and tone banks have at most 16 frequencies: keep those off the heap.
    constexpr int StackFrequencies = 32;
    float stackState[2 * StackFrequencies];
    std::unique_ptr<float[]> heapState;
    float *state = stackState;
    if (n > StackFrequencies) {
        heapState.reset(new (std::nothrow) float[2 * static_cast<size_t>(n)]);
        if (!heapState)
            return false;
        state = heapState.get();
    }
    float *s1 = state;
    float *s2 = state + n;
    std::fill(s1, s1 + 2 * n, 0.0f);

    // With count 0 the state stays zero and every power comes out 0.
    for (int sample = 0; sample < count; ++sample) {
        const float x = samples[sample];
        for (int i = 0; i < n; ++i) {
            const float s = x + coefficients[i] * s1[i] - s2[i];
            s2[i] = s1[i];
            s1[i] = s;
        }
    }
    for (int i = 0; i < n; ++i)
        powers[i] = s1[i] * s1[i] + s2[i] * s2[i] - s2[i] * (s1[i] * coefficients[i]);
    return true;
}

DtmfDetector::DtmfDetector()
{
    for (int i = 0; i < DtmfFrequencyCount; ++i) {
        // For 697 Hz at 8000 per second, omega is about 0.547 rad, giving a coefficient near 1.71.
        const double omega = 2.0 * std::numbers::pi * DtmfFrequencies[i] / m_sampleRate;
        m_coefficients[i] = static_cast<float>(2.0 * std::cos(omega));
    }
}

int DtmfDetector::DecideBlock(const float *powers) const
{
    int row = 0;
    float rowMaximum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (powers[i] > rowMaximum) {
            rowMaximum = powers[i];
            row = i;
        }
    }
    int column = 0;
    float columnMaximum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (powers[4 + i] > columnMaximum) {
            columnMaximum = powers[4 + i];
            column = i;
        }
    }

    const auto minimumPower = static_cast<float>(m_minimumPower.load(std::memory_order_relaxed));
    if (minimumPower > rowMaximum || minimumPower > columnMaximum)
        return -1;

    const float ratio = m_ratio.load(std::memory_order_relaxed);
    const float rowSum = powers[0] + powers[1] + powers[2] + powers[3];
    const float columnSum = powers[4] + powers[5] + powers[6] + powers[7];
    // Each winner must hold at least the ratio share of its group's power. At the default 0.75, a
    // row tone of 6 among row powers summing to 10 is rejected.
    if (rowMaximum / rowSum < ratio || columnMaximum / columnSum < ratio)
        return -1;

    // A strong second harmonic means speech or music, not a key.
    if (m_harmonicRatio * powers[row] < powers[8 + row]
        || m_harmonicRatio * powers[4 + column] < powers[12 + column])
        return -1;

    // Twist check: a rowMaximum of 8 against a columnMaximum of 1 is over 7 times and is rejected.
    // A column over 4.5 times the row is rejected likewise.
    if (DtmfRowTwist * columnMaximum < rowMaximum || DtmfColumnTwist * rowMaximum < columnMaximum)
        return -1;

    return DtmfKeyCodes[row * 4 + column];
}

void DtmfDetector::TakeBlockCode(int code, int minimumEqualBlocks, int &found)
{
    // A repeat of the held code clears the run of differing blocks. A held -1 never builds a
    // count, so silence is never reported.
    if (code == m_lastCode) {
        // Saturate so that a very long key is still reported when it ends.
        if (code != -1 && m_equalCount < std::numeric_limits<int16_t>::max())
            ++m_equalCount;
        m_differingCount = 0;
        return;
    }
    // The third differing block in a row ends the held code; the differing blocks need not agree
    // with each other. With at least minimumEqualBlocks repeats the held code is reported, and the
    // new code is held from 0. Example: '5' held 7 times, then -1, -1, -1, reports '5' at the
    // third -1.
    if (m_differingCount == 2) {
        if (m_equalCount >= minimumEqualBlocks) {
            // Keys past the tenth are counted in found but not stored.
            if (found < DigitTextSize)
                m_digits[found] = DtmfKeyCharacter(m_lastCode);
            ++found;
        }
        m_lastCode = static_cast<int16_t>(code);
        m_equalCount = 0;
        m_differingCount = 0;
    }
    // After a switch the count starts at 1, so two more differing blocks end the new code.
    ++m_differingCount;
}

int DtmfDetector::DetectDtmf(const float *samples, int count)
{
    if (count < 0 || (count > 0 && samples == nullptr))
        return 0;
    const size_t blockLength = static_cast<size_t>(m_blockLength.load(std::memory_order_relaxed));
    const size_t step = static_cast<size_t>(m_step.load(std::memory_order_relaxed));
    const int minimumEqualBlocks = m_minimumEqualBlocks.load(std::memory_order_relaxed);

    // The old remainder comes first, then the new samples, all in one work array.
    const size_t held = m_remainder.size() + static_cast<size_t>(count);
    try {
        m_work.resize(held);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    std::copy(m_remainder.begin(), m_remainder.end(), m_work.begin());
    const auto newSamples = m_work.begin() + static_cast<ptrdiff_t>(m_remainder.size());
    std::copy(samples, samples + count, newSamples);

    int found = 0;
    // Chunked mode needs the step to divide the block and a block to span at most MaximumChunks
    // chunks; 256 and 64 give 4 chunks per block.
    const size_t blocksPerStep = step > 0 ? blockLength / step : 0;
    const bool chunked = step > 0 && blockLength % step == 0
        && blocksPerStep <= static_cast<size_t>(GoertzelTerms::MaximumChunks);
    const size_t position = chunked
        ? DecideFromChunks(held, blockLength, step, minimumEqualBlocks, found)
        : DecideEachBlock(held, blockLength, step, minimumEqualBlocks, found);

    // The tail of the work array becomes the remainder; no allocation after the resize above.
    const size_t kept = position < held ? held - position : 0;
    // Example: 320 held samples with block 256 and step 64 decide blocks at 0 and 64, end at 128
    // and keep 192.
    m_work.erase(m_work.begin(), m_work.begin() + static_cast<ptrdiff_t>(held - kept));
    m_remainder.swap(m_work);

    if (found < DigitTextSize)
        m_digits[found] = 0;
    return found;
}

size_t DtmfDetector::DecideEachBlock(size_t held, size_t blockLength, size_t step,
                                     int minimumEqualBlocks, int &found)
{
    // The remainder kept by this path no longer lines up with any chunk terms, so none are counted
    // as held.
    m_termsHeld = 0;
    size_t position = 0;
    while (position + blockLength <= held) {
        int code = -1;
        if (GoertzelBank(m_work.data() + position, m_powers, DtmfFrequencies, m_coefficients,
                         static_cast<int>(blockLength), DtmfFrequencyCount, m_sampleRate))
            code = DecideBlock(m_powers);
        TakeBlockCode(code, minimumEqualBlocks, found);
        position += step;
    }
    return position;
}

size_t DtmfDetector::DecideFromChunks(size_t held, size_t blockLength, size_t step,
                                      int minimumEqualBlocks, int &found)
{
    // Terms depend on the chunk length, so a new step rebuilds the tables and drops the held
    // terms.
    if (m_terms.chunkLength() != static_cast<int>(step)) {
        m_terms.Prepare(m_coefficients, DtmfFrequencyCount, static_cast<int>(step));
        m_termsHeld = 0;
    }
    const size_t chunks = held / step;
    try {
        if (m_chunkTerms.size() < chunks)
            m_chunkTerms.resize(chunks);
    } catch (const std::bad_alloc &) {
        // Without room for the terms, each block is computed whole instead.
        return DecideEachBlock(held, blockLength, step, minimumEqualBlocks, found);
    }
    // The first made chunks were computed in the last call and moved to the front, so only the new
    // chunks are computed now.
    const size_t made = std::min(m_termsHeld, chunks);
    m_terms.ChunkTerms(m_work.data() + made * step, static_cast<int>(chunks - made),
                       m_chunkTerms.data() + made);

    const size_t blocksPerStep = blockLength / step;
    size_t block = 0;
    // Block b sums chunks b through b + blocksPerStep − 1. With 5 chunks and 4 per block, blocks 0
    // and 1 are decided and 3 chunks are held.
    for (; block + blocksPerStep <= chunks; ++block) {
        m_terms.BlockPowers(m_chunkTerms.data() + block, static_cast<int>(blocksPerStep),
                            m_powers);
        TakeBlockCode(DecideBlock(m_powers), minimumEqualBlocks, found);
    }
    // The chunks after the last block start the remainder.
    std::copy(m_chunkTerms.begin() + static_cast<ptrdiff_t>(block),
              m_chunkTerms.begin() + static_cast<ptrdiff_t>(chunks), m_chunkTerms.begin());
    m_termsHeld = chunks - block;
    return block * step;
}

void DtmfDetector::ResetDtmfDetector()
{
    m_remainder.clear();
    m_termsHeld = 0;
    m_lastCode = -1;
    m_equalCount = 0;
    std::fill(std::begin(m_digits), std::end(m_digits), 0);
}

int DtmfDetector::SetDtmfRatio(int level)
{
    float ratio = 0.5f;
    switch (level) {
    case 1:
        ratio = 0.6f;
        break;
    case 2:
        ratio = 0.75f;
        break;
    case 3:
        ratio = 0.85f;
        break;
    case 4:
        ratio = 0.9f;
        break;
    default:
        break;
    }
    m_ratio.store(ratio, std::memory_order_relaxed);
    return level;
}

void DtmfDetector::SetDtmfThresholds(float ratio, int minPower)
{
    if (ratio > 0.0f)
        m_ratio.store(ratio, std::memory_order_relaxed);
    if (minPower > 0)
        m_minimumPower.store(minPower, std::memory_order_relaxed);
}

namespace {

// Values of the 16-bit settings: above 0 and representable, else left alone.
bool FitsSetting(int value)
{
    return value > 0 && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

void DtmfDetector::SetDtmfTiming(int minBlocks, int blockLength, int step)
{
    // A value out of range leaves that setting as it was, and the other values are still taken.
    if (FitsSetting(minBlocks))
        m_minimumEqualBlocks.store(static_cast<int16_t>(minBlocks), std::memory_order_relaxed);
    if (FitsSetting(blockLength))
        m_blockLength.store(static_cast<int16_t>(blockLength), std::memory_order_relaxed);
    if (FitsSetting(step))
        m_step.store(static_cast<int16_t>(step), std::memory_order_relaxed);
}

} // namespace voxtrel
