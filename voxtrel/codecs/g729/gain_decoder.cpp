/*
 * Turns a received 7-bit gain index into the sub-frame's pitch and code gains, or for an erased
 * frame attenuates the previous gains instead. Either way the shared energy history moves on by
 * one entry, so the decoder's predictor stays in step with the encoder's.
 */
#include "voxtrel/codecs/g729/gain_decoder.h"

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

namespace {
constexpr Word16 SecondIndexBits = 4;
constexpr Word16 ErasedPitchGainLimit = 29491; // Q14; the codebooks never reach it
} // namespace

void Dec_gain(PastQuantisedEnergies &energies, Word16 index, const Word16 code[], int length,
              bool erased, SubframeGains &gains)
{
    if (erased) {
        gains.pitch = mult(gains.pitch, 29491);
        if (sub(gains.pitch, ErasedPitchGainLimit) > 0)
            gains.pitch = ErasedPitchGainLimit;
        gains.code = mult(gains.code, 32111);
        Gain_update_erasure(energies);
        return;
    }
    // The top three bits pick the first entry and the low four the second. Index 90 gives first =
    // inverse map[5] = 0 and second = inverse map[10] = 7, so pitch = 1 + 11569 = 11570.
    const Word16 first = GainFirstInverseMap[shr(index, SecondIndexBits)];
    const Word16 second = GainSecondInverseMap[index & (SecondGainEntries - 1)];
    gains.pitch = add(GainFirstCodebook[first][0], GainSecondCodebook[second][0]);

    const PredictedGain predicted = Gain_predict(energies, code, length);
    const Word32 correction = L_add(L_deposit_l(GainFirstCodebook[first][1]),
                                    L_deposit_l(GainSecondCodebook[second][1]));
    const Word16 half = extract_l(L_shr(correction, 1));
    const Word32 product = L_mult(half, predicted.gain);
    gains.code = extract_h(L_shl(product, add(negate(predicted.exponent), 4)));
    Gain_update(energies, correction);
}

} // namespace voxtrel::g729
