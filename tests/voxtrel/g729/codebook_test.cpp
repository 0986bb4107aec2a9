// Adaptive and fixed codebooks and the gain decoding.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/gain_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace {

using namespace voxtrel::g729;

double Delay(const PitchDelay &delay)
{
    return delay.integer + delay.fraction / 3.0;
}

TEST(G729AdaptiveCodebook, PitchIndicesCoverTheDelayRange)
{
    // First sub-frame: thirds from 19 1/3 to 84 2/3, then whole delays to 143.
    for (Word16 index = 0; index < 256; ++index) {
        const PitchDelay delay = Dec_lag3_first(index);
        // Indices 0 to 196 step by a third, with 0 giving 19 1/3 and 196 giving 19 + 197/3 = 84
        // 2/3. From 197 on they are whole delays, 197 − 112 = 85 up to 255 − 112 = 143.
        const double expected = index < 197 ? 19.0 + (index + 1) / 3.0 : index - 112.0;
        EXPECT_NEAR(Delay(delay), expected, 1e-9) << index;
        // The fraction stays within −1..1, so integer is the nearest whole delay rather than its
        // floor.
        EXPECT_GE(delay.fraction, -1);
        EXPECT_LE(delay.fraction, 1);
    }
    // Second sub-frame: 32 thirds from (T1 - 5) - 2/3, kept inside 20 .. 143.
    for (const Word16 first : {20, 21, 60, 139, 143}) {
        // Indices 0 and 31 are the ends of the 32-step window, so their distance must be 31 thirds
        // whatever the first delay is.
        const PitchDelay lowest = Dec_lag3_second(0, first);
        const PitchDelay highest = Dec_lag3_second(31, first);
        EXPECT_NEAR(Delay(highest) - Delay(lowest), 31 / 3.0, 1e-9);
        // First delays near either end (20, 21, 139, 143) check that the window is moved to stay
        // inside the range rather than running past it.
        EXPECT_GE(Delay(lowest), 19.0 + 1 / 3.0 - 1e-9) << first;
        EXPECT_LE(Delay(highest), 143.0 + 2 / 3.0 + 1e-9) << first;
    }
    // With T1 = 60 the window starts at (60 − 5) − 2/3 = 54 1/3.
    EXPECT_NEAR(Delay(Dec_lag3_second(0, 60)), 55.0 - 2 / 3.0, 1e-9);
}

// A low tone delayed by a fractional delay through the interpolation filter.
TEST(G729AdaptiveCodebook, InterpolationDelaysATone)
{
    // A 300 Hz tone sampled at 8 kHz, 0.0375 cycles per sample.
    const double frequency = 300.0 / 8000.0;
    for (const PitchDelay delay : {PitchDelay{40, 0}, PitchDelay{57, 1}, PitchDelay{101, -1}}) {
        // 200 samples of past signal come first, then the sub-frame that Pred_lt_3 fills in place
        // from earlier samples.
        std::vector<Word16> buffer(200 + SubframeLength);
        for (size_t n = 0; n < 200; ++n)
            buffer[n] = static_cast<Word16>(8000 * std::sin(2 * std::numbers::pi * frequency * n));
        Pred_lt_3(buffer.data() + 200, delay.integer, delay.fraction, SubframeLength);
        for (int n = 0; n < SubframeLength; ++n) {
            const double expected =
                8000 * std::sin(2 * std::numbers::pi * frequency * (200 + n - Delay(delay)));
            // 120 is 1.5% of the 8000 amplitude, which allows for the interpolation filter's gain
            // ripple and rounding.
            EXPECT_NEAR(buffer[static_cast<size_t>(200 + n)], expected, 120) << n;
        }
    }
}

TEST(G729FixedCodebook, EveryIndexPlacesFourSignedPulsesOnTheirTracks)
{
    std::set<std::vector<int>> seen;
    // 8192 covers every 13-bit position index, while positions % 16 runs through all 16 sign
    // patterns.
    for (Word16 positions = 0; positions < 8192; ++positions) {
        const Word16 signs = static_cast<Word16>(positions % 16);
        Word16 code[SubframeLength];
        Decod_ACELP(signs, positions, code);
        std::vector<int> pulses;
        int perTrack[4] = {};
        for (int i = 0; i < SubframeLength; ++i) {
            if (code[i] == 0)
                continue;
            pulses.push_back(i);
            // Tracks 0, 1 and 2 hold positions 5k, 5k+1 and 5k+2; track 3 both 5k+3 and 5k+4.
            const int track = i % 5 == 4 ? 3 : i % 5;
            ++perTrack[track];
            // Bit track of the sign index selects +8191 or −8192 for that track's pulse.
            EXPECT_EQ(code[i], (signs >> track) & 1 ? 8191 : -8192) << positions << " " << i;
        }
        for (const int count : perTrack)
            ASSERT_EQ(count, 1) << positions;
        seen.insert(pulses);
    }
    // 8192 distinct pulse sets mean that no two position indices decode to the same positions.
    EXPECT_EQ(seen.size(), 8192u);
}

TEST(G729Gains, LostFramesFadeTheGainsAndTheirPrediction)
{
    // Energies are in Q10 dB, so these are 2, 1, 0 and −1 dB; their mean of 0.5 dB is 512.
    PastQuantisedEnergies energies = {2048, 1024, 0, -1024};
    SubframeGains gains{16000, 3000};
    const Word16 code[SubframeLength] = {};
    Dec_gain(energies, 0, code, SubframeLength, true, gains);
    EXPECT_EQ(gains.pitch, 14399); // × 0.9, truncated
    EXPECT_EQ(gains.code, 2939);   // × 0.98, truncated
    EXPECT_EQ(energies[0], 512 - 4096); // their mean less 4 dB
    // The older entries move down by one, so entry 1 takes the previous entry 0.
    EXPECT_EQ(energies[1], 2048);

    // −14336 is −14 dB; the mean less 4 dB would be −18 dB, but the result stays at −14 dB.
    PastQuantisedEnergies low = {-14336, -14336, -14336, -14336};
    Gain_update_erasure(low);
    EXPECT_EQ(low[0], -14336);
}

TEST(G729Gains, UpdateStoresTwentyLogOfTheCorrection)
{
    // Corrections are in Q13, so 8192 is 1.0 and 16384 gives 20·log10 2 ≈ 6.02 dB.
    for (const Word32 correction : {1516, 8192, 16384, 33097}) {
        PastQuantisedEnergies energies;
        // The reset fills every entry with −14336, which the check on entry 1 relies on to see the
        // shift.
        ResetGainPredictor(energies);
        Gain_update(energies, correction);
        EXPECT_NEAR(energies[0] / 1024.0, 20 * std::log10(correction / 8192.0), 0.005);
        EXPECT_EQ(energies[1], -14336);
    }
}

} // namespace
