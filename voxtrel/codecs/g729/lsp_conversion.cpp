/*
 * Converts between LP coefficients, LSPs in the cosine domain and LSFs, in fixed point throughout.
 * Az_lsp builds the sum and difference polynomials from a[] with SumAndDifferencePolynomials, then
 * walks a cosine grid and evaluates them with Chebps. After each root it switches between f1 and
 * f2, because the roots of the two interleave. Lsp_Az goes the other way: Get_lsp_pol expands each
 * interleaved half of the LSPs into a polynomial, and the two are folded back into a[]. The LSF
 * conversions interpolate the cosine and arccosine tables, and Int_qlpc calls Lsp_Az once for each
 * subframe.
 */
#include "voxtrel/codecs/g729/lsp_conversion.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {

// Coefficients of the symmetric (or antisymmetric) polynomial from every second LSP, Q24.
void Get_lsp_pol(const Word16 *lsp, Word32 f[6])
{
    // 4096 × 2048 × 2 = 2^24, which is 1.0 in Q24.
    f[0] = L_mult(4096, 2048);
    // This gives -lsp[0] × 1024, so a Q15 value becomes -2 × lsp[0] in Q24.
    f[1] = L_msu(0, lsp[0], 512);
    // Each further LSP multiplies the polynomial by (1 - 2q z^-1 + z^-2). Coefficients are updated
    // from the top down, so f[j-1] and f[j-2] still hold the old polynomial when they are read.
    for (int i = 2; i <= 5; ++i) {
        // Every second LSP is used; Lsp_Az passes &lsp[1] to get the odd ones.
        const Word16 value = lsp[2 * (i - 1)];
        // Only the first half of the symmetric polynomial is stored, so the old coefficient past
        // the middle equals its mirror f[i-2].
        f[i] = f[i - 2];
        for (int j = i; j > 1; --j) {
            Word16 high;
            Word16 low;
            L_Extract(f[j - 1], high, low);
            // Mpy_32_16 of a Q24 value and a Q15 LSP stays in Q24; the shift by one makes the
            // product 2q × f[j-1].
            const Word32 product = L_shl(Mpy_32_16(high, low, value), 1);
            f[j] = L_add(f[j], f[j - 2]);
            f[j] = L_sub(f[j], product);
        }
        // The inner loop stops at j = 2, and f[0] is 1.0, so f[1] only has to lose 2q.
        f[1] = L_msu(f[1], value, 512);
    }
}

constexpr int HalfOrder = LpcOrder / 2;

// The Chebyshev series sum T_n(x) f[n-k] + f[n]/2 of order 5 in double precision, with the
// coefficients in Q11 (or Q10 when they did not fit); the result in Q14.
Word16 Chebps(Word16 x, const Word16 f[HalfOrder + 1], bool reduced)
{
    const Word16 one = reduced ? 128 : 256; // 1.0 in Q23 or Q24, high part
    const Word16 finalShift = reduced ? 7 : 6;
    Word16 b2High = one;
    Word16 b2Low = 0;
    // The Clenshaw recursion starts with b2 = f[0] = 1.0 and b1 = 2x + f[1]. x × 2·one × 2 is 2x
    // in Q24 (Q23 when reduced).
    Word32 t0 = L_mult(x, static_cast<Word16>(2 * one)); // 2x
    // f[1] × 4096 × 2 shifts the Q11 coefficient up by 13 bits to Q24 (Q10 to Q23).
    t0 = L_mac(t0, f[1], 4096);
    Word16 b1High;
    Word16 b1Low;
    L_Extract(t0, b1High, b1Low);
    // The steps b0 = 2x b1 - b2 + f[i] for i = 2 to 4 keep b1 and b2 as high and low halves, for
    // double precision.
    for (int i = 2; i < HalfOrder; ++i) {
        t0 = L_shl(Mpy_32_16(b1High, b1Low, x), 1); // 2x b1
        t0 = L_mac(t0, b2High, Min16);              // - b2
        t0 = L_msu(t0, b2Low, 1);
        t0 = L_mac(t0, f[i], 4096);
        Word16 b0High;
        Word16 b0Low;
        L_Extract(t0, b0High, b0Low);
        b2High = b1High;
        b2Low = b1Low;
        b1High = b0High;
        b1Low = b0Low;
    }
    t0 = Mpy_32_16(b1High, b1Low, x); // x b1 - b2 + f[5] / 2
    t0 = L_mac(t0, b2High, Min16);
    t0 = L_msu(t0, b2Low, 1);
    // f[5] × 2048 × 2 shifts by 12, which adds half of f[5] at the b scale.
    t0 = L_mac(t0, f[HalfOrder], 2048);
    // Q24 shifted left 6 (or Q23 shifted left 7) is Q30, so the high half is Q14.
    return extract_h(L_shl(t0, finalShift));
}

// F1(z) / (1 + z^-1) and F2(z) / (1 - z^-1) from a[]; true when they fit in Q11, else they
// are made in Q10.
bool SumAndDifferencePolynomials(const Word16 a[], Word16 f1[HalfOrder + 1],
                                 Word16 f2[HalfOrder + 1])
{
    // The overflow flag is set by any saturating step of the first pass and decides whether Q10 is
    // needed.
    bool overflow = false;
    f1[0] = 2048;
    f2[0] = 2048;
    for (int i = 0; i < HalfOrder; ++i) {
        // a[i+1] × 16384 × 2 has a high half of a/2, which is the Q12 value read as Q11.
        // Subtracting f1[i] divides the sum polynomial by (1 + z^-1).
        Word32 t0 = L_mac(L_mult(a[i + 1], 16384, &overflow), a[LpcOrder - i], 16384, &overflow);
        f1[i + 1] = sub(extract_h(t0), f1[i], &overflow);
        t0 = L_msu(L_mult(a[i + 1], 16384, &overflow), a[LpcOrder - i], 16384, &overflow);
        // Adding f2[i] divides the difference polynomial by (1 - z^-1).
        f2[i + 1] = add(extract_h(t0), f2[i], &overflow);
    }
    if (!overflow)
        return true;
    // The retry halves every term; 1024 is 1.0 in Q10, and Chebps is told of this through its
    // reduced flag.
    f1[0] = 1024;
    f2[0] = 1024;
    for (int i = 0; i < HalfOrder; ++i) {
        Word32 t0 = L_mac(L_mult(a[i + 1], 8192), a[LpcOrder - i], 8192);
        f1[i + 1] = sub(extract_h(t0), f1[i]);
        t0 = L_msu(L_mult(a[i + 1], 8192), a[LpcOrder - i], 8192);
        f2[i + 1] = add(extract_h(t0), f2[i]);
    }
    return false;
}

} // namespace

void Az_lsp(const Word16 a[], Word16 lsp[], const Word16 previousLsp[])
{
    Word16 f1[HalfOrder + 1];
    Word16 f2[HalfOrder + 1];
    const bool reduced = !SumAndDifferencePolynomials(a, f1, f2);

    int found = 0;
    const Word16 *coefficients = f1;
    Word16 xLow = RootSearchGrid[0];
    Word16 yLow = Chebps(xLow, coefficients, reduced);
    for (int j = 1; found < LpcOrder && j <= RootSearchPoints; ++j) {
        Word16 xHigh = xLow;
        Word16 yHigh = yLow;
        xLow = RootSearchGrid[j];
        yLow = Chebps(xLow, coefficients, reduced);
        // A positive product means both ends have the same sign, so there is no crossing. A zero
        // value counts as a crossing.
        if (L_mult(yLow, yHigh) > 0)
            continue;
        // Two bisections shrink the interval to a quarter before interpolating.
        for (int halving = 0; halving < 2; ++halving) {
            // Each end is halved before the sum is taken, so the sum cannot overflow 16 bits.
            const Word16 xMiddle = add(shr(xLow, 1), shr(xHigh, 1));
            const Word16 yMiddle = Chebps(xMiddle, coefficients, reduced);
            if (L_mult(yLow, yMiddle) <= 0) {
                yHigh = yMiddle;
                xHigh = xMiddle;
            } else {
                yLow = yMiddle;
                xLow = xMiddle;
            }
        }
        // xint = xlow - ylow (xhigh - xlow) / (yhigh - ylow)
        const Word16 dx = sub(xHigh, xLow);
        // The root is found by linear interpolation. dy is normalised, so div_s(16383,
        // dy·2^exponent) is a fraction below one, and the shift by 20 - exponent undoes the
        // normalisation.
        Word16 dy = sub(yHigh, yLow);
        Word16 root = xLow;
        // A flat interval (dy = 0) leaves the root at xLow.
        if (dy != 0) {
            const Word16 sign = dy;
            dy = abs_s(dy);
            const Word16 exponent = norm_s(dy);
            dy = div_s(16383, shl(dy, exponent));
            Word16 slope = extract_l(L_shr(L_mult(dx, dy), sub(20, exponent))); // Q11
            if (sign < 0)
                slope = negate(slope);
            root = sub(xLow, extract_l(L_shr(L_mult(yLow, slope), 11)));
        }
        lsp[found++] = root;
        // The search goes on from the root, and the other polynomial is used for the next root.
        xLow = root;
        coefficients = coefficients == f1 ? f2 : f1;
        yLow = Chebps(xLow, coefficients, reduced);
    }
    // When there are fewer than LpcOrder roots, lsp may already be partly overwritten, so all ten
    // values are replaced.
    if (found < LpcOrder)
        std::copy(previousLsp, previousLsp + LpcOrder, lsp);
}

void Lsf_lsp2(const Word16 lsf[], Word16 lsp[])
{
    for (int i = 0; i < LpcOrder; ++i) {
        const Word16 frequency = mult(lsf[i], 20861);
        // The high byte of frequency indexes the cosine table, and the low byte is the offset that
        // is scaled by the slope.
        Word16 index = shr(frequency, 8);
        const Word16 offset = static_cast<Word16>(frequency & 0x00ff);
        // The index is clamped to the last entry, so that CosineSlope and CosineTable are read
        // within range.
        if (sub(index, CosineTableSize - 1) > 0)
            index = CosineTableSize - 1;
        const Word32 step = L_mult(CosineSlope[index], offset);
        lsp[i] = add(CosineTable[index], extract_l(L_shr(step, 13)));
    }
}

void Lsp_lsf2(const Word16 lsp[], Word16 lsf[])
{
    Word16 index = CosineTableSize - 1;
    for (int i = LpcOrder - 1; i >= 0; --i) {
        // The table entry just above lsp[i]; the LSPs decrease, so the search goes on
        // from where the previous one stopped.
        while (sub(CosineTable[index], lsp[i]) < 0) {
            index = sub(index, 1);
            // The search stops at entry 0, so index never goes negative.
            if (index <= 0)
                break;
        }
        const Word16 offset = sub(lsp[i], CosineTable[index]);
        const Word32 step = L_mult(ArccosineSlope[index], offset);
        // index × 512 plus the interpolated part gives the frequency before it is scaled into lsf.
        const Word16 frequency = add(shl(index, 9), extract_l(L_shr(step, 12)));
        lsf[i] = mult(frequency, 25736); // 2 pi in Q12
    }
}

void Lsp_lsf(const Word16 lsp[], Word16 lsf[])
{
    Word16 index = CosineTableSize - 1;
    for (int i = LpcOrder - 1; i >= 0; --i) {
        while (sub(CosineTable[index], lsp[i]) < 0)
            index = sub(index, 1);
        const Word32 step = L_mult(sub(lsp[i], CosineTable[index]), ArccosineSlope[index]);
        // This works the same way as Lsp_lsf2 but with index × 256, and the slope term is rounded
        // into the high half.
        lsf[i] = add(round_fx(L_shl(step, 3)), shl(index, 8));
    }
}

void Lsp_Az(const Word16 lsp[], Word16 a[])
{
    Word32 f1[6];
    Word32 f2[6];
    // The even LSPs build f1 and the odd LSPs build f2.
    Get_lsp_pol(&lsp[0], f1);
    Get_lsp_pol(&lsp[1], f2);
    // f1 is multiplied by (1 + z^-1) and f2 by (1 - z^-1). The loop runs downwards so that f[i-1]
    // is read before it changes.
    for (int i = 5; i > 0; --i) {
        f1[i] = L_add(f1[i], f1[i - 1]);
        f2[i] = L_sub(f2[i], f2[i - 1]);
    }
    // 4096 is 1.0 in Q12.
    a[0] = 4096;
    for (int i = 1, j = 10; i <= 5; ++i, --j) {
        // a[i] = (f1 + f2) / 2 and a[11-i] = (f1 - f2) / 2. The rounded shift of 13 is 12 bits to
        // go from Q24 to Q12, plus 1 bit for the halving.
        a[i] = extract_l(L_shr_r(L_add(f1[i], f2[i]), 13));
        a[j] = extract_l(L_shr_r(L_sub(f1[i], f2[i]), 13));
    }
}

void Int_qlpc(const Word16 lspOld[], const Word16 lspNew[], Word16 a[2 * (LpcOrder + 1)])
{
    Word16 middle[LpcOrder];
    for (int i = 0; i < LpcOrder; ++i)
        middle[i] = add(shr(lspNew[i], 1), shr(lspOld[i], 1));
    Lsp_Az(middle, a);
    // The second half of a, from a[11], holds the new LSPs' coefficients.
    Lsp_Az(lspNew, a + LpcOrder + 1);
}

} // namespace voxtrel::g729
