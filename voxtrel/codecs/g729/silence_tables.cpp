// G.729 Annex B tables. Voice-activity detector: lbf_corr (autocorrelations of the low-band
// filter), shift_fx and factor_fx (1 / n as a shift and a Q15 factor, for the mean over the
// first frames). Silence descriptions: fact and marg (the SID energy average's factor and
// margin), tab_Sidgain (the 32 SID gains), noise_fg, noise_fg_sum and noise_fg_sum_inv (the
// MA predictors of the SID LSFs), PtrTab_1 and PtrTab_2 (the codebook entries the SID LSF
// quantiser uses) and Mp (the predictors' weights in its first search).

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

const Word16 LowBandCorrelation[AutocorrelationOrder + 1] = {
    7869, 7011, 4838, 2299, 321, -660, -782, -484, -164, 3, 39, 21, 4,
};

const Word16 MeanShift[33] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5, 0,
};

const Word16 MeanFactor[33] = {
    32767, 16913, 17476, 18079, 18725, 19418, 20165, 20972, 21845, 22795, 23831,
    24966, 26214, 27594, 29127, 30840, 32767, 17476, 18725, 20165, 21845, 23831,
    26214, 29127, 32767, 18725, 21845, 26214, 32767, 21845, 32767, 32767, 0,
};

const Word16 SidEnergyFactor[3] = {410, 26, 13};
const Word16 SidEnergyMargin[3] = {0, 0, 1};

const Word16 SidGains[SidGainEntries] = {
    2, 5, 8, 13, 20, 32, 50, 64, 80, 101, 127, 160, 201, 253, 318, 401,
    505, 635, 800, 1007, 1268, 1596, 2010, 2530, 3185, 4009, 5048, 6355, 8000, 10071, 12679, 15962,
};

const Word16 NoisePredictor[PredictorModes][PredictorOrder][LpcOrder] = {
    {
        {8421, 9109, 9175, 8965, 9034, 9057, 8765, 8775, 9106, 8673},
        {7018, 7189, 7638, 7307, 7444, 7379, 7038, 6956, 6930, 6868},
        {5472, 4990, 5134, 5177, 5246, 5141, 5206, 5095, 4830, 5147},
        {4056, 3031, 2614, 3024, 2916, 2713, 3309, 3237, 2857, 3473},
    },
    {
        {8145, 8617, 8779, 8648, 8718, 8829, 8713, 8705, 8806, 8231},
        {5894, 5525, 5603, 5773, 6016, 5968, 5896, 5835, 5721, 5707},
        {4568, 3765, 3605, 3963, 4144, 4038, 4225, 4139, 3914, 4255},
        {3643, 2455, 1944, 2466, 2438, 2259, 2798, 2775, 2479, 3124},
    },
};

const Word16 NoisePredictorSum[PredictorModes][LpcOrder] = {
    {7798, 8447, 8205, 8293, 8126, 8477, 8447, 8703, 9043, 8604},
    {10514, 12402, 12833, 11914, 11447, 11670, 11132, 11311, 11844, 11447},
};

const Word16 NoisePredictorSumInverse[PredictorModes][LpcOrder] = {
    {17210, 15888, 16357, 16183, 16516, 15833, 15888, 15421, 14840, 15597},
    {12764, 10821, 10458, 11264, 11724, 11500, 12056, 11865, 11331, 11724},
};

const Word16 SidFirstStageEntries[32] = {
    96, 52, 20, 54, 86, 114, 82, 68, 36, 121, 48, 92, 18, 120, 94, 124,
    50, 125, 4, 100, 28, 76, 12, 117, 81, 22, 90, 116, 127, 21, 108, 66,
};

const Word16 SidSecondStageEntries[2][16] = {
    {31, 21, 9, 3, 10, 2, 19, 26, 4, 3, 11, 29, 15, 27, 21, 12},
    {16, 1, 0, 0, 8, 25, 22, 20, 19, 23, 20, 31, 4, 31, 20, 31},
};

const Word16 SidPredictorWeight[PredictorModes] = {8644, 16572};

} // namespace voxtrel::g729
