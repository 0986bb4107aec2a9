#pragma once

// The constant tables of ITU-T G.729 and its Annex A, as the Recommendation gives them.
// Each table's file names the table of the standard it holds.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

inline constexpr int LpcOrder = 10;
inline constexpr int FirstStageEntries = 128;
inline constexpr int SecondStageEntries = 32;
inline constexpr int PredictorOrder = 4;
inline constexpr int PredictorModes = 2;
inline constexpr int CosineTableSize = 64;
inline constexpr int InterpolationTaps = 31;
inline constexpr int FirstGainEntries = 8;
inline constexpr int SecondGainEntries = 16;
inline constexpr int AnalysisWindowLength = 240;
inline constexpr int AutocorrelationOrder = 12; // the voice-activity detector needs 12
inline constexpr int RootSearchPoints = 50;
inline constexpr int TamingZoneEntries = 153;

// LSP quantiser (lsp_tables.cpp).
extern const Word16 LspFirstStage[FirstStageEntries][LpcOrder];
extern const Word16 LspSecondStage[SecondStageEntries][LpcOrder];
extern const Word16 LspPredictor[PredictorModes][PredictorOrder][LpcOrder];
extern const Word16 LspPredictorSum[PredictorModes][LpcOrder];
extern const Word16 LspPredictorSumInverse[PredictorModes][LpcOrder];
extern const Word16 LspResetFrequencies[LpcOrder];

// Cosine and its slope for the LSF to LSP conversion (cosine_tables.cpp).
extern const Word16 CosineTable[CosineTableSize];
extern const Word16 CosineSlope[CosineTableSize];
extern const Word16 ArccosineSlope[CosineTableSize];

// Adaptive codebook interpolation filter (pitch_tables.cpp).
extern const Word16 PitchInterpolationFilter[InterpolationTaps];
extern const Word16 TamingZone[TamingZoneEntries];

// Gain quantiser (gain_tables.cpp).
extern const Word16 GainPrediction[PredictorOrder];
extern const Word16 GainFirstCodebook[FirstGainEntries][2];
extern const Word16 GainSecondCodebook[SecondGainEntries][2];
extern const Word16 GainFirstMap[FirstGainEntries];
extern const Word16 GainSecondMap[SecondGainEntries];
extern const Word16 GainFirstInverseMap[FirstGainEntries];
extern const Word16 GainSecondInverseMap[SecondGainEntries];
extern const Word16 GainPreselectionCoefficients[2][2];
extern const Word32 GainPreselectionCoefficientsLong[2][2];
extern const Word16 GainFirstThresholds[FirstGainEntries - 4];
extern const Word16 GainSecondThresholds[SecondGainEntries - 8];

// High-pass filters of the post- and pre-processing (filter_tables.cpp).
extern const Word16 PostHighPassNumerator[3];
extern const Word16 PostHighPassDenominator[3];
extern const Word16 PreHighPassNumerator[3];
extern const Word16 PreHighPassDenominator[3];

// LP analysis window, lag window and the LSP root-search grid (lpc_tables.cpp).
extern const Word16 AnalysisWindow[AnalysisWindowLength];
extern const Word16 LagWindowHigh[AutocorrelationOrder];
extern const Word16 LagWindowLow[AutocorrelationOrder];
extern const Word16 RootSearchGrid[RootSearchPoints + 1];

// Voice-activity detector (silence_tables.cpp).
extern const Word16 LowBandCorrelation[AutocorrelationOrder + 1];
extern const Word16 MeanShift[33];
extern const Word16 MeanFactor[33];

// Silence descriptions (silence_tables.cpp).
inline constexpr int SidGainEntries = 32;
extern const Word16 SidEnergyFactor[3];
extern const Word16 SidEnergyMargin[3];
extern const Word16 SidGains[SidGainEntries];
extern const Word16 NoisePredictor[PredictorModes][PredictorOrder][LpcOrder];
extern const Word16 NoisePredictorSum[PredictorModes][LpcOrder];
extern const Word16 NoisePredictorSumInverse[PredictorModes][LpcOrder];
extern const Word16 SidFirstStageEntries[32];
extern const Word16 SidSecondStageEntries[2][16];
extern const Word16 SidPredictorWeight[PredictorModes];

// Interpolation tables of Pow2, Log2 and Inv_sqrt (function_tables.cpp).
extern const Word16 PowerTable[33];
extern const Word16 LogTable[33];
extern const Word16 InverseSqrtTable[49];

} // namespace voxtrel::g729
