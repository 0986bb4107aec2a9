// G.729 Annex B tables of the voice-activity detector: lbf_corr (autocorrelations of the
// low-band filter), shift_fx and factor_fx (1 / n as a shift and a Q15 factor, for the mean
// over the first frames).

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

} // namespace voxtrel::g729
