// G.729 gain quantiser tables: pred (MA prediction of the code energy, Q13), gbk1 and gbk2
// (the two conjugate-structure codebooks, pitch gain in Q14 and code gain factor in Q13),
// map1 and map2 (codebook entry to transmitted index) and imap1 and imap2 (back); for the
// encoder's preselection coef and L_coef (its coefficients, single and double precision)
// and thr1 and thr2 (its thresholds).

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

const Word16 GainPrediction[PredictorOrder] = {5571, 4751, 2785, 1556};

const Word16 GainFirstCodebook[FirstGainEntries][2] = {
    {1, 1516}, {1551, 2425}, {1831, 5022}, {57, 5404},
    {1921, 9291}, {3242, 9949}, {356, 14756}, {2678, 27162},
};

const Word16 GainSecondCodebook[SecondGainEntries][2] = {
    {826, 2005}, {1994, 0}, {5142, 592}, {6160, 2395},
    {8091, 4861}, {9120, 525}, {10573, 2966}, {11569, 1196},
    {13260, 3256}, {14194, 1630}, {15132, 4914}, {15161, 14276},
    {15434, 237}, {16112, 3392}, {17299, 1861}, {18973, 5935},
};

const Word16 GainFirstMap[FirstGainEntries] = {5, 1, 4, 7, 3, 0, 6, 2};

const Word16 GainSecondMap[SecondGainEntries] = {
    4, 6, 0, 2, 12, 14, 8, 10, 15, 11, 9, 13, 7, 3, 1, 5,
};

const Word16 GainFirstInverseMap[FirstGainEntries] = {5, 1, 7, 4, 2, 0, 6, 3};

const Word16 GainSecondInverseMap[SecondGainEntries] = {
    2, 14, 3, 13, 0, 15, 1, 12, 6, 10, 7, 9, 4, 11, 5, 8,
};

const Word16 GainPreselectionCoefficients[2][2] = {{31881, 26416}, {31548, 27816}};
const Word32 GainPreselectionCoefficientsLong[2][2] = {
    {2089405952, 1731217536},
    {2067549984, 1822990272},
};

const Word16 GainFirstThresholds[FirstGainEntries - 4] = {10808, 12374, 19778, 32567};
const Word16 GainSecondThresholds[SecondGainEntries - 8] = {
    14087, 16188, 20274, 21321, 23525, 25232, 27873, 30542,
};

} // namespace voxtrel::g729
