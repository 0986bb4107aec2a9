/*
 * Estimates, for each 40-sample zone of past excitation, how far an adaptive-codebook error could
 * grow; errors[0] is the newest zone and errors[3] the oldest. test_err checks the zones a
 * candidate delay reads. update_exc_err, called once per sub-frame with the chosen gain and delay,
 * shifts the four entries and puts the new sub-frame's worst growth in front.
 */
#include "voxtrel/codecs/g729/taming.h"

#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

namespace {

constexpr Word32 ErrorThreshold = 983040000; // 16384 × 60000
constexpr Word32 One = 0x00004000;           // 1.0 in Q14

// 1 + gain × error, both in Q14.
Word32 Grown(Word32 error, Word16 pitchGain)
{
    Word16 high;
    Word16 low;
    L_Extract(error, high, low);
    // Mpy_32_16 of two Q14 values yields Q13, and the shift restores Q14; error 1.0 (16384) with
    // gain 1.0 gives 32768, that is 2.0.
    return L_add(One, L_shl(Mpy_32_16(high, low, pitchGain), 1));
}

} // namespace

void Init_exc_err(ExcitationErrors &errors)
{
    for (Word32 &error : errors)
        error = One;
}

bool test_err(const ExcitationErrors &errors, PitchDelay delay)
{
    // A positive fraction reads one sample further back through the interpolation.
    const Word16 reach = delay.fraction > 0 ? add(delay.integer, 1) : delay.integer;
    Word16 i = sub(reach, SubframeLength + InterpolationHalfLength);
    if (i < 0)
        i = 0;
    const Word16 zone1 = TamingZone[i];
    const Word16 zone2 = TamingZone[add(reach, InterpolationHalfLength - 2)];
    Word32 largest = -1;
    // TamingZone maps a distance to its zone, distance/40: 0..39 give 0, 40..79 give 1, and so on.
    for (int zone = zone2; zone >= zone1; --zone) {
        if (L_sub(errors[zone], largest) > 0)
            largest = errors[zone];
    }
    return L_sub(largest, ErrorThreshold) > 0;
}

void update_exc_err(ExcitationErrors &errors, Word16 pitchGain, Word16 delay)
{
    Word32 worst = -1;
    const Word16 back = sub(delay, SubframeLength);
    // For example, delay 100 gives back = 60 and grows zones TamingZone[60] = 1 through
    // TamingZone[99] = 2.
    if (back < 0) {
        // The delay reaches into this sub-frame: the error grows twice.
        Word32 grown = Grown(errors[0], pitchGain);
        if (L_sub(grown, worst) > 0)
            worst = grown;
        grown = Grown(grown, pitchGain);
        if (L_sub(grown, worst) > 0)
            worst = grown;
    } else {
        const Word16 zone1 = TamingZone[back];
        const Word16 zone2 = TamingZone[sub(delay, 1)];
        for (int zone = zone1; zone <= zone2; ++zone) {
            const Word32 grown = Grown(errors[zone], pitchGain);
            if (L_sub(grown, worst) > 0)
                worst = grown;
        }
    }
    for (int i = 3; i >= 1; --i)
        errors[i] = errors[i - 1];
    errors[0] = worst;
}

} // namespace voxtrel::g729
