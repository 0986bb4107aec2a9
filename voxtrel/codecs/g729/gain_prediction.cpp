/*
 * Keeps the four past quantised gain energies, newest first, and combines them with the code
 * vector's energy to predict the code gain. Gain_predict only reads the history. Dec_gain and
 * Qua_gain follow each prediction with one Gain_update, or Gain_update_erasure for an erased
 * frame, which shifts one new energy in.
 */
#include "voxtrel/codecs/g729/gain_prediction.h"

#include "voxtrel/codecs/g729/fixed_functions.h"
#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

namespace {
constexpr Word16 LowestEnergy = -14336; // -14 dB in Q10

void ShiftIn(PastQuantisedEnergies &energies, Word16 energy)
{
    // Entry [3], the oldest, is dropped and [0] takes the newest, which GainPrediction[0] weights.
    for (int i = 3; i > 0; --i)
        energies[i] = energies[i - 1];
    energies[0] = energy;
}
} // namespace

void ResetGainPredictor(PastQuantisedEnergies &energies)
{
    for (Word16 &energy : energies)
        energy = LowestEnergy;
}

PredictedGain Gain_predict(const PastQuantisedEnergies &energies, const Word16 code[],
                           int length)
{
    Word32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum = L_mac(sum, code[i], code[i]);

    // 127.281 - 3.0103 log2(code energy): the mean energy less the code's, in Q14.
    Word16 exponent;
    Word16 fraction;
    Log2(sum, exponent, fraction);
    sum = Mpy_32_16(exponent, fraction, -24660);
    sum = L_mac(sum, 32588, 32);

    sum = L_shl(sum, 10);
    // The MA term adds each past Q10 energy times its Q13 tap onto the mean term that was shifted
    // into the same scale.
    for (int i = 0; i < 4; ++i)
        sum = L_mac(sum, GainPrediction[i], energies[i]);
    const Word16 decibels = extract_h(sum); // Q8

    // 10^(dB / 20) = 2^(0.166 dB)
    sum = L_shr(L_mult(decibels, 5439), 8);
    // L_Extract splits the Q16 log2 into an integer part and a Q15 fraction. With integer 3 and
    // fraction 0, Pow2 gives 16384 and the exponent is 11, and 16384 × 2^-11 = 8.
    L_Extract(sum, exponent, fraction);
    return {extract_l(Pow2(14, fraction)), sub(14, exponent)};
}

void Gain_update(PastQuantisedEnergies &energies, Word32 correction)
{
    Word16 exponent;
    Word16 fraction;
    Log2(correction, exponent, fraction);
    const Word32 logarithm = L_Comp(sub(exponent, 13), fraction);
    const Word16 value = extract_h(L_shl(logarithm, 13));
    ShiftIn(energies, mult(value, 24660));
}

void Gain_update_erasure(PastQuantisedEnergies &energies)
{
    Word32 sum = 0;
    for (const Word16 energy : energies)
        sum = L_add(sum, L_deposit_l(energy));
    // Four energies of -2048 give -2048 - 4096 = -6144. A history already at the floor would fall
    // to -18432 and is held at -14336.
    Word16 average = sub(extract_l(L_shr(sum, 2)), 4096);
    if (sub(average, LowestEnergy) < 0)
        average = LowestEnergy;
    ShiftIn(energies, average);
}

} // namespace voxtrel::g729
