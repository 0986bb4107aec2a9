#include "voxtrel/codecs/g729/acelp_search.h"

#include "voxtrel/codecs/g729/bounded_sums.h"
#include "voxtrel/codecs/g729/pitch_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace voxtrel::g729 {

namespace {

constexpr int Tracks = 5; // track 3 and 4 are the two halves of the fourth pulse's positions
constexpr int Positions = 8;
constexpr Word16 Half = 16384;
constexpr Word16 Quarter = 8192;
constexpr Word16 Eighth = 4096;
constexpr Word16 Sixteenth = 2048;

constexpr int TrackOf[SubframeLength] = {
    0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4,
    0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4,
};
constexpr int SlotOf[SubframeLength] = {
    0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7,
};

// Correlations of the impulse response between every two pulse positions, as running sums
// from the end of the sub-frame: rr(i, j) = sum over k <= 39 - max(i, j) of h[k] h[k + |i - j|].
struct Correlations
{
    static constexpr int DiagonalCount = Tracks * Positions;
    static constexpr int Unused = DiagonalCount + Tracks * Tracks * Positions * Positions;

    // rr(i, i) by track and slot.
    static constexpr int DiagonalIndex(int track, int slot) { return track * Positions + slot; }
    // rr(i, j) for i on track a and j on track b, a < b.
    static constexpr int CrossIndex(int a, int b, int slotA, int slotB)
    {
        return DiagonalCount + ((a * Tracks + b) * Positions + slotA) * Positions + slotB;
    }

    Word16 Diagonal(int track, int slot) const { return values[DiagonalIndex(track, slot)]; }
    Word16 Cross(int a, int b, int slotA, int slotB) const
    {
        return values[CrossIndex(a, b, slotA, slotB)];
    }
    const Word16 *CrossRow(int a, int b, int slotA) const
    {
        return values + CrossIndex(a, b, slotA, 0);
    }

    // One more slot takes the pairs on one track, which the search never reads.
    Word16 values[Unused + 1];
};

// Where each running sum of Cor_h goes: [k][distance] for the pair of positions 39 - k and
// 39 - k - distance.
constexpr auto CorrelationDestinations = [] {
    std::array<std::array<int16_t, SubframeLength>, SubframeLength> destinations{};
    for (int distance = 0; distance < SubframeLength; ++distance) {
        for (int k = 0; k + distance < SubframeLength; ++k) {
            const int later = SubframeLength - 1 - k;
            const int earlier = later - distance;
            const int trackA = earlier % 5;
            const int trackB = later % 5;
            int index = Correlations::Unused;
            if (distance == 0)
                index = Correlations::DiagonalIndex(trackA, earlier / 5);
            else if (trackA < trackB)
                index = Correlations::CrossIndex(trackA, trackB, earlier / 5, later / 5);
            else if (trackB < trackA)
                index = Correlations::CrossIndex(trackB, trackA, later / 5, earlier / 5);
            destinations[static_cast<size_t>(k)][static_cast<size_t>(distance)]
                = static_cast<int16_t>(index);
        }
    }
    return destinations;
}();

void Cor_h(const Word16 impulse[SubframeLength], Correlations &rr)
{
    Word32 energy = 0;
    for (int i = 0; i < SubframeLength; ++i)
        energy = L_mac(energy, impulse[i], impulse[i]);
    Word16 h[SubframeLength];
    if (extract_h(energy) > 32000) {
        for (int i = 0; i < SubframeLength; ++i)
            h[i] = static_cast<Word16>(impulse[i] >> 1);
    } else {
        const Word16 shift = shr(norm_l(energy), 1);
        for (int i = 0; i < SubframeLength; ++i)
            h[i] = shl(impulse[i], shift);
    }

    // Every pair of positions lies on one diagonal; walking each diagonal from the last
    // pair backwards accumulates exactly the sum each pair needs. No partial sum exceeds
    // the energy, so within 32 bits plain sums are exact.
    // The diagonals advance together, one step of k at a time.
    const bool plain = Energy(h, SubframeLength) <= Max32;
    Word32 sums[SubframeLength] = {};
    for (int k = 0; k < SubframeLength; ++k) {
        const int16_t *destination = CorrelationDestinations[static_cast<size_t>(k)].data();
        const int distances = SubframeLength - k;
        if (plain) {
            const int32_t twice = 2 * h[k];
            for (int distance = 0; distance < distances; ++distance)
                sums[distance] += twice * h[k + distance];
        } else {
            for (int distance = 0; distance < distances; ++distance)
                sums[distance] = L_mac(sums[distance], h[k], h[k + distance]);
        }
        for (int distance = 0; distance < distances; ++distance)
            rr.values[destination[distance]] = extract_h(sums[distance]);
    }
}

int PositionOf(int track, int slot)
{
    return slot * 5 + track;
}

// Whether (ps², alp) beats the best (sq, alp) so far: sq2 × alp > sq × alp2. The standard's
// L_msu may clip, but never across zero, so the wide difference has the same sign.
bool Better(Word16 alp, Word16 sq2, Word16 sq, Word16 alp16)
{
    return static_cast<int64_t>(alp) * sq2 - static_cast<int64_t>(sq) * alp16 > 0;
}

// The search's sums without saturation: with 16-bit correlations scaled by 1/2 .. 1/16 they
// stay within [-2^31, 2147438592], and the pulse amplitudes (four values of |d| < 2^13)
// within 16 bits, so the saturating operators would never clip them.
int32_t Product(Word16 a, Word16 b)
{
    return 2 * static_cast<int32_t>(a) * b;
}

Word16 Rounded(int32_t value)
{
    return static_cast<Word16>((value + 0x8000) >> 16);
}

Word16 Square(Word16 amplitude)
{
    return static_cast<Word16>((static_cast<int32_t>(amplitude) * amplitude) >> 15);
}

// The positions of the two largest |d| on a track, the larger first.
void TwoLargest(const Word16 dn[], int track, int found[2])
{
    int previous = -1;
    for (int n = 0; n < 2; ++n) {
        Word16 largest = -1;
        int at = track;
        for (int j = track; j < SubframeLength; j += 5) {
            if (sub(dn[j], largest) > 0 && previous != j) {
                largest = dn[j];
                at = j;
            }
        }
        found[n] = at;
        previous = at;
    }
}

struct Pair
{
    int first;
    int second;
    Word16 sq;
    Word16 alp;
    Word16 ps;
};

// Phase A: one of the two best positions of trackA with every position of trackB.
Pair SearchPair(const Word16 dn[], const Correlations &rr, int trackA, int trackB)
{
    Pair best{0, 0, -1, 1, 0};
    int candidates[2];
    TwoLargest(dn, trackA, candidates);
    for (const int i0 : candidates) {
        const int slot0 = i0 / 5;
        const Word16 ps1 = dn[i0];
        const int32_t alp1 = Product(rr.Diagonal(trackA, slot0), Quarter);
        for (int slot1 = 0; slot1 < Positions; ++slot1) {
            const int i1 = PositionOf(trackB, slot1);
            const auto ps2 = static_cast<Word16>(ps1 + dn[i1]);
            const Word16 crossValue = trackA < trackB ? rr.Cross(trackA, trackB, slot0, slot1)
                                                      : rr.Cross(trackB, trackA, slot1, slot0);
            const int32_t alp2 = alp1 + Product(crossValue, Half)
                + Product(rr.Diagonal(trackB, slot1), Quarter);
            const Word16 sq2 = Square(ps2);
            const Word16 alp16 = Rounded(alp2);
            if (Better(best.alp, sq2, best.sq, alp16))
                best = {i0, i1, sq2, alp16, ps2};
        }
    }
    return best;
}

Word16 Cross(const Correlations &rr, int positionA, int positionB)
{
    const int trackA = TrackOf[positionA];
    const int trackB = TrackOf[positionB];
    if (trackA < trackB)
        return rr.Cross(trackA, trackB, SlotOf[positionA], SlotOf[positionB]);
    return rr.Cross(trackB, trackA, SlotOf[positionB], SlotOf[positionA]);
}

// Phase B: with pulses i0 and i1 fixed, every pair of positions on trackC and trackD
// (trackC < trackD).
Pair SearchRest(const Word16 dn[], const Correlations &rr, const Pair &fixed, int trackC,
                int trackD)
{
    const Word16 ps0 = fixed.ps;
    const int32_t alp0 = Product(fixed.alp, Quarter);
    Word16 partial[Positions];
    for (int slot = 0; slot < Positions; ++slot) {
        const int i3 = PositionOf(trackD, slot);
        partial[slot] = Rounded(Product(Cross(rr, i3, fixed.first), Quarter)
                                + Product(Cross(rr, i3, fixed.second), Quarter)
                                + Product(rr.Diagonal(trackD, slot), Eighth));
    }

    Pair best{0, 0, -1, 1, 0};
    for (int slot2 = 0; slot2 < Positions; ++slot2) {
        const int i2 = PositionOf(trackC, slot2);
        const auto ps1 = static_cast<Word16>(ps0 + dn[i2]);
        const int32_t alp1 = alp0 + Product(Cross(rr, i2, fixed.first), Eighth)
            + Product(Cross(rr, i2, fixed.second), Eighth)
            + Product(rr.Diagonal(trackC, slot2), Sixteenth);
        const Word16 *between = rr.CrossRow(trackC, trackD, slot2);
        for (int slot3 = 0; slot3 < Positions; ++slot3) {
            const int i3 = PositionOf(trackD, slot3);
            const auto ps2 = static_cast<Word16>(ps1 + dn[i3]);
            const int32_t alp2 = alp1 + Product(between[slot3], Eighth)
                + Product(partial[slot3], Half);
            const Word16 sq2 = Square(ps2);
            const Word16 alp16 = Rounded(alp2);
            if (Better(best.alp, sq2, best.sq, alp16))
                best = {i2, i3, sq2, alp16, ps2};
        }
    }
    return best;
}

} // namespace

AcelpChoice ACELP_Code_A(const Word16 x[SubframeLength], Word16 h[SubframeLength], Word16 delay,
                         Word16 sharpening, Word16 code[SubframeLength],
                         Word16 y[SubframeLength])
{
    const Word16 sharp = shl(sharpening, 1);
    if (delay < SubframeLength) {
        for (int i = delay; i < SubframeLength; ++i)
            h[i] = add(h[i], mult(h[i - delay], sharp));
    }
    Correlations rr;
    Cor_h(h, rr);
    Word16 dn[SubframeLength];
    Cor_h_X(h, x, dn);

    // Pulse signs follow the correlations; the cross correlations take the signs in.
    bool positive[SubframeLength];
    for (int i = 0; i < SubframeLength; ++i) {
        positive[i] = dn[i] >= 0;
        if (!positive[i])
            dn[i] = negate(dn[i]);
    }
    // Tracks 3 and 4 never hold pulses together.
    for (int a = 0; a < Tracks; ++a) {
        for (int b = a + 1; b < Tracks && !(a == 3 && b == 4); ++b) {
            for (int sa = 0; sa < Positions; ++sa) {
                for (int sb = 0; sb < Positions; ++sb) {
                    const bool same = positive[PositionOf(a, sa)] == positive[PositionOf(b, sb)];
                    Word16 &value = rr.values[Correlations::CrossIndex(a, b, sa, sb)];
                    value = same ? mult(value, Max16) : negate(value);
                }
            }
        }
    }

    // Two passes, the fourth pulse on positions 5k+3 and then 5k+4; each tries tracks 2 and
    // 3/4 first, then tracks 3/4 and 0.
    Word16 bestSq = -1;
    Word16 bestAlp = 1;
    int chosen[4] = {0, 1, 2, 3}; // the pulse of each track 0, 1, 2 and 3/4
    // Tries pulses on tracks a and b, then c and d; keeps them when they beat the best.
    auto search = [&](int a, int b, int c, int d) {
        const Pair pair = SearchPair(dn, rr, a, b);
        const Pair rest = SearchRest(dn, rr, pair, c, d);
        if (Better(bestAlp, rest.sq, bestSq, rest.alp)) {
            bestSq = rest.sq;
            bestAlp = rest.alp;
            chosen[std::min(a, 3)] = pair.first;
            chosen[std::min(b, 3)] = pair.second;
            chosen[c] = rest.first;
            chosen[d] = rest.second;
        }
    };
    for (int track = 3; track < 5; ++track) {
        search(2, track, 0, 1);
        search(track, 0, 1, 2);
    }

    std::fill(code, code + SubframeLength, 0);
    std::fill(y, y + SubframeLength, 0);
    Word16 signs = 0;
    for (int pulse = 0; pulse < 4; ++pulse) {
        const int at = chosen[pulse];
        code[at] = positive[at] ? 8191 : -8192; // shr of +-1.0 in Q15 to Q13
        for (int i = at, j = 0; i < SubframeLength; ++i, ++j)
            y[i] = positive[at] ? add(y[i], h[j]) : sub(y[i], h[j]);
        if (positive[at])
            signs = static_cast<Word16>(signs | (1 << pulse));
    }
    const int last = chosen[3];
    const Word16 lastIndex = static_cast<Word16>(2 * (last / 5) + (last % 5 - 3));
    const Word16 positions = static_cast<Word16>(chosen[0] / 5 + ((chosen[1] / 5) << 3)
                                                 + ((chosen[2] / 5) << 6) + (lastIndex << 9));

    if (delay < SubframeLength) {
        for (int i = delay; i < SubframeLength; ++i)
            code[i] = add(code[i], mult(code[i - delay], sharp));
    }
    return {positions, signs};
}

} // namespace voxtrel::g729
