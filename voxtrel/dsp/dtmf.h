#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "voxtrel/dsp/goertzel_terms.h"

namespace voxtrel {

// Number of frequencies of the DTMF bank: 4 rows, 4 columns and their second harmonics.
inline constexpr int DtmfFrequencyCount = 16;

// Twist limits of a key: the row tone may be up to 7 times, the column tone up to 4.5 times
// the power of the other.
inline constexpr float DtmfRowTwist = 7.0f;
inline constexpr float DtmfColumnTwist = 4.5f;

// Row and column frequencies (indexes 0..7), then their second harmonics (8..15), in Hz.
extern const float DtmfFrequencies[DtmfFrequencyCount];

// Key code (0..15) of row r and column c at position r * 4 + c.
extern const int DtmfKeyCodes[16];

// '0'..'9', '*', '#', 'A'..'D' for the codes 0..15; 0 for any other code.
char DtmfKeyCharacter(int code);

// Goertzel power of each of n frequencies over count samples; powers[i] receives the power
// of coefficients[i] (2 cos(2 pi f / rate)). The frequency list and the rate are carried
// for the callers' convenience only. False when the work arrays cannot be had.
bool GoertzelBank(const float *samples,
                  float *powers,
                  const float *frequencies,
                  const float *coefficients,
                  int count,
                  int n,
                  int rate);

// Software DTMF receiver over float line samples (-1..1) at 8000 samples per second.
// Blocks of N samples are decided every `step` samples; a key is reported when it ends.
class DtmfDetector
{
public:
    static constexpr int DigitTextSize = 10;

    DtmfDetector();

    // Number of keys that ended in this call; their characters are in DtmfDigits().
    int DetectDtmf(const float *samples, int count);
    const char *DtmfDigits() const { return m_digits; }
    void ResetDtmfDetector();

    // 1 -> 0.6, 2 -> 0.75, 3 -> 0.85, 4 -> 0.9, anything else 0.5; returns the level.
    int SetDtmfRatio(int level);
    // Each value is taken only when greater than 0.
    void SetDtmfThresholds(float ratio, int minPower);
    void SetDtmfTiming(int minBlocks, int blockLength, int step);

    float ratio() const { return m_ratio.load(std::memory_order_relaxed); }
    int minimumPower() const { return m_minimumPower.load(std::memory_order_relaxed); }
    int minimumEqualBlocks() const { return m_minimumEqualBlocks.load(std::memory_order_relaxed); }
    int blockLength() const { return m_blockLength.load(std::memory_order_relaxed); }
    int step() const { return m_step.load(std::memory_order_relaxed); }

    // Decision for one block of powers: key code 0..15, or -1 when rejected.
    int DecideBlock(const float *powers) const;

private:
    void TakeBlockCode(int code, int minimumEqualBlocks, int &found);
    // The blocks of the held samples decided from chunk terms (block length a multiple of
    // the step); returns the position after the last block.
    size_t DecideFromChunks(size_t held, size_t blockLength, size_t step,
                            int minimumEqualBlocks, int &found);
    size_t DecideEachBlock(size_t held, size_t blockLength, size_t step,
                           int minimumEqualBlocks, int &found);

    // Settings are written from the caller's thread while the DSP thread reads them.
    std::atomic<int16_t> m_minimumEqualBlocks = 5;
    std::atomic<int16_t> m_blockLength = 256;
    std::atomic<int16_t> m_step = 64;
    std::atomic<float> m_ratio = 0.75f;
    std::atomic<int32_t> m_minimumPower = 5;
    int32_t m_sampleRate = 8000;
    int16_t m_lastCode = -1;
    int16_t m_equalCount = 0;
    int16_t m_differingCount = 0;
    float m_powers[DtmfFrequencyCount] = {};
    // Always terminated: the tenth key of one call is kept but the text never runs over.
    char m_digits[DigitTextSize + 1] = {};
    std::vector<float> m_remainder;
    std::vector<float> m_work;
    float m_harmonicRatio = 0.5f;
    float m_coefficients[DtmfFrequencyCount] = {};
    // Overlapping blocks share their step-long chunks: each chunk's terms are made once.
    GoertzelTerms m_terms;
    std::vector<GoertzelTerms::Term> m_chunkTerms;
    // Terms of the whole chunks at the start of the remainder, already made.
    size_t m_termsHeld = 0;
};

} // namespace voxtrel
