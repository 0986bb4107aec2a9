/*
 * Fixed-point base-2 logarithm, power of two and inverse square root; each normalises its input
 * and interpolates linearly between adjacent table entries.
 */
#include "voxtrel/codecs/g729/fixed_functions.h"

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

namespace {

// Interpolates a table between entry index and index + 1 by the 15-bit fraction of value.
Word32 Interpolate(const Word16 *table, Word16 index, Word16 fraction)
{
    // Gives table[index] minus fraction/32768 of the step to the next entry.
    const Word32 base = L_deposit_h(table[index]);
    const Word16 step = sub(table[index], table[index + 1]);
    return L_msu(base, step, fraction);
}

} // namespace

void Log2(Word32 value, Word16 &exponent, Word16 &fraction)
{
    // Non-positive input yields exponent 0 and fraction 0.
    if (value <= 0) {
        exponent = 0;
        fraction = 0;
        return;
    }
    const Word16 shift = norm_l(value);
    value = L_shl(value, shift);
    exponent = sub(30, shift);
    value = L_shr(value, 9);
    // After normalising, the top bits give a table index from 0 to 31 and the next 15 bits give
    // the fraction.
    const Word16 index = sub(extract_h(value), 32);
    value = L_shr(value, 1);
    const Word16 between = static_cast<Word16>(extract_l(value) & 0x7fff);
    fraction = extract_h(Interpolate(LogTable, index, between));
}

Word32 Pow2(Word16 exponent, Word16 fraction)
{
    Word32 value = L_mult(fraction, 32);
    const Word16 index = extract_h(value);
    value = L_shr(value, 1);
    const Word16 between = static_cast<Word16>(extract_l(value) & 0x7fff);
    value = Interpolate(PowerTable, index, between);
    return L_shr_r(value, sub(30, exponent));
}

Word32 Inv_sqrt(Word32 value)
{
    if (value <= 0)
        return 0x3fffffff;
    Word16 exponent = norm_l(value);
    value = L_shl(value, exponent);
    exponent = sub(30, exponent);
    // An even exponent halves the mantissa, so the exponent can then be halved exactly.
    if ((exponent & 1) == 0)
        value = L_shr(value, 1);
    exponent = add(shr(exponent, 1), 1);
    value = L_shr(value, 9);
    const Word16 index = sub(extract_h(value), 16);
    value = L_shr(value, 1);
    const Word16 between = static_cast<Word16>(extract_l(value) & 0x7fff);
    return L_shr(Interpolate(InverseSqrtTable, index, between), exponent);
}

} // namespace voxtrel::g729
