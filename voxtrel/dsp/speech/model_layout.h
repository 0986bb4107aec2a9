#pragma once

// The speech model file and the fixed-point conventions shared by the recogniser, its
// reader and the tool that makes the files.
//
// File: 16-bit little-endian words, at most 614400 bytes, read whole. Word indexes:
//
//   0                  359 (the file's mark)
//   1                  reserved
//   2 + 166 m          acoustic model m (0..357): 3 components of 55 words
//                        [0] constant term C, [1..27] means, [28..54] weights W;
//                        the model's 166th word is reserved
//   59429 (lexicon)    L[1..6768]: the syllable code of GB2312 character
//                        (first - 0xB0) * 94 + (second - 0xA1) + 1, first 0xB0..0xF7,
//                        second 0xA1..0xFE
//                      L[6770 + 4 (c - 2048)] .. +3: for a code c >= 2048, its list of
//                        1 to 3 plain codes ended by -1 inside the 4 words
//                      L[7614 + 6 (c / 4) + 2] .. +5: the 6 model indexes of plain code c
//                        (the low 2 bits of a code are the tone - 1; the models are
//                        shared by the four tones of a syllable): initial states 1..3,
//                        then final states 1..3
//   69463 (tables F)   F[0] = 48
//                      F[2 i], i = 0..23: offset in F of mel filter i, stored as its first
//                        FFT bin, its bin count n and n weights (Q15); F[2 i + 1] reserved.
//                        Filters lie in F[48..337] and within bins 0..128
//                      F[338..593] analysis window, Q15
//                      F[594..881] cosine transform, 12 rows (cepstra 1..12) of 24, Q15
//                      F[882..893] lifter weights, Q11
//                      F[894..958] cos(2 pi k / 256), k = 0..64, Q15 (32767 for 1);
//                        the other twiddles follow by symmetry; F[959..1014] reserved
//                      F[1015..1134], F[1135..1254]: 120 pairs of bit-reversal swaps
//
// Log scale ("log units"): 512 per doubling of a power, log2 in Q9, so one unit is about
// 0.0059 dB. The endpoint thresholds over the noise floor read: 2688 = 15.8 dB,
// 2048 = 12 dB, 768 = 4.5 dB.
//
// Per frame of 256 filtered samples with its mean removed:
//   energy     Log2Q9(sum of squares / 256) + 5678; silence gives 5678
//   low band   Log2Q9(sum over bins 3..11 (94..344 Hz) of |X|^2 / 2^32) where X is the
//              256-point DFT of the pre-emphasised, windowed frame at true scale: a
//              full-scale 200 Hz tone is near +1750; -8191, -9216 and -10240 lie about
//              58, 64 and 70 dB below it
//   log mel    Log2Q9(sum of weight x |X|^2 / 2^32)
//   cepstrum j (cosine row j . log mel) in log2 Q7, times lifter j (Q11)
// The 27 features of a frame: cepstra 0..11 with their utterance mean removed, their
// differences 12..23, the energy (24) minus its utterance mean, halved (log2 Q8), its
// difference (25) and second difference (26).
//
// Likelihoods are in 1/64 nat (the log-add's unit). A component's log-likelihood:
//   d_k = sub(x_k, mean_k);  acc = sum_k L_mult(mult(d_k, W_k), d_k)  (saturating)
//   ll  = C - (acc >> 5)
// so W = 2^24 / variance (feature units, clamped to 1..32767) and
// C = 64 (ln mixture weight - 1/2 sum_k ln(2 pi variance_k)), clamped to 16 bits.

#include <cstdint>

namespace voxtrel::speech {

inline constexpr int32_t kModelFileMaxBytes = 614400;
inline constexpr int16_t kModelFileMark = 359;

inline constexpr int kFeatureCount = 27;
inline constexpr int kCepstrumCount = 12;
inline constexpr int kModelCount = 358;
inline constexpr int kComponentCount = 3;
inline constexpr int kComponentWords = 1 + 2 * kFeatureCount;
inline constexpr int kModelWords = 166;
inline constexpr int kModelsStart = 2;

inline constexpr int kLexiconStart = 59429;
inline constexpr int kLexiconCharacters = 6768;
inline constexpr int kAlternativesStart = 6770;
inline constexpr int kAlternativeWords = 4;
inline constexpr int kFirstListCode = 2048;
inline constexpr int kSyllableModelsStart = 7614 + 2;
inline constexpr int kModelsPerSyllable = 6;

inline constexpr int kTablesStart = 69463;
inline constexpr int kTablesMark = 48;
inline constexpr int kMelFilterCount = 24;
inline constexpr int kMelFiltersEnd = 338;
inline constexpr int kWindowStart = 338;
inline constexpr int kCosineStart = 594;
inline constexpr int kLifterStart = 882;
inline constexpr int kTwiddleStart = 894;
inline constexpr int kTwiddleCount = 65;
inline constexpr int kSwapFirstStart = 1015;
inline constexpr int kSwapSecondStart = 1135;
inline constexpr int kSwapCount = 120;
inline constexpr int kTablesWords = 1255;
inline constexpr int kFileWords = kTablesStart + kTablesWords;

inline constexpr int kFrameLength = 256;
inline constexpr int kFrameStep = 128;
inline constexpr int kSpectrumBins = kFrameLength / 2 + 1;

// Log units (see above).
inline constexpr int32_t kLogUnitsPerOctave = 512;
inline constexpr int32_t kEnergyOffset = 5678;
inline constexpr int32_t kSpectrumScaleLog2 = 32;

// Plain syllable codes end where their model indexes would leave the lexicon; lists end
// where their four words would reach the model indexes.
inline constexpr int kSyllableSlots = (kTablesStart - kLexiconStart - kSyllableModelsStart)
    / kModelsPerSyllable;
inline constexpr int kPlainCodeLimit = kSyllableSlots * 4;
inline constexpr int kListCount = (kSyllableModelsStart - 2 - kAlternativesStart)
    / kAlternativeWords;

} // namespace voxtrel::speech
