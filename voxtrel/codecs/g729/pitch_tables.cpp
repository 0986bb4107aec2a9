// G.729 inter_3l: the 1/3-resolution interpolation filter of the adaptive codebook
// (Q15, -3 dB at 3600 Hz); tab_zone: the 40-sample zone of each delay, for the taming of
// the encoder's pitch gain.

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

const Word16 PitchInterpolationFilter[InterpolationTaps] = {
    29443,
    25207, 14701, 3143,
    -4402, -5850, -2783,
    1211, 3130, 2259,
    0, -1652, -1666,
    -464, 756, 1099,
    550, -245, -634,
    -451, 0, 308,
    296, 78, -120,
    -165, -79, 34,
    91, 70, 0,
};

const Word16 TamingZone[TamingZoneEntries] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3,
};

} // namespace voxtrel::g729
