#pragma once

// The saturating 16- and 32-bit operators of the ITU-T fixed-point library, under their
// standard names so that the coder reads like the Recommendation's arithmetic. Every
// operator is exact to the library's definition, including its results at the limits.
//
// Operators that can saturate take an optional overflow flag; it is set when they clip and
// left alone otherwise, as the library's global flag is. Only the few places where the
// algorithm reads the flag pass one, so the common path stays free of stores.

#include <cstdint>

namespace voxtrel::g729 {

using Word16 = int16_t;
using Word32 = int32_t;

inline constexpr Word16 Max16 = 0x7fff;
inline constexpr Word16 Min16 = -0x8000;
inline constexpr Word32 Max32 = 0x7fffffff;
inline constexpr Word32 Min32 = -0x7fffffff - 1;

inline void RaiseOverflow(bool *overflow)
{
    if (overflow)
        *overflow = true;
}

inline Word16 saturate(Word32 value, bool *overflow = nullptr)
{
    if (value > Max16) {
        RaiseOverflow(overflow);
        return Max16;
    }
    if (value < Min16) {
        RaiseOverflow(overflow);
        return Min16;
    }
    return static_cast<Word16>(value);
}

inline Word16 add(Word16 a, Word16 b, bool *overflow = nullptr)
{
    return saturate(static_cast<Word32>(a) + b, overflow);
}

inline Word16 sub(Word16 a, Word16 b, bool *overflow = nullptr)
{
    return saturate(static_cast<Word32>(a) - b, overflow);
}

inline Word16 abs_s(Word16 a)
{
    if (a == Min16)
        return Max16;
    return static_cast<Word16>(a < 0 ? -a : a);
}

inline Word16 negate(Word16 a)
{
    return a == Min16 ? Max16 : static_cast<Word16>(-a);
}

inline Word16 extract_h(Word32 value)
{
    return static_cast<Word16>(value >> 16);
}

inline Word16 extract_l(Word32 value)
{
    return static_cast<Word16>(value);
}

inline Word32 L_deposit_h(Word16 value)
{
    return static_cast<Word32>(static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16);
}

inline Word32 L_deposit_l(Word16 value)
{
    return value;
}

inline Word16 shr(Word16 value, Word16 shift);

// Left shift; a negative count shifts right. Saturates when bits would be lost.
inline Word16 shl(Word16 value, Word16 shift, bool *overflow = nullptr)
{
    if (shift < 0)
        return shr(value, static_cast<Word16>(-shift));
    if (value == 0)
        return 0;
    if (shift > 15) {
        RaiseOverflow(overflow);
        return value > 0 ? Max16 : Min16;
    }
    const Word32 result = static_cast<Word32>(value) * (static_cast<Word32>(1) << shift);
    if (result != static_cast<Word16>(result)) {
        RaiseOverflow(overflow);
        return value > 0 ? Max16 : Min16;
    }
    return static_cast<Word16>(result);
}

// Arithmetic right shift; a negative count shifts left. 15 and more leave only the sign.
inline Word16 shr(Word16 value, Word16 shift)
{
    if (shift < 0)
        return shl(value, static_cast<Word16>(-shift));
    if (shift >= 15)
        return value < 0 ? -1 : 0;
    return static_cast<Word16>(value >> shift);
}

// Right shift with rounding.
inline Word16 shr_r(Word16 value, Word16 shift)
{
    if (shift > 15)
        return 0;
    Word16 result = shr(value, shift);
    if (shift > 0 && (value & (1 << (shift - 1))) != 0)
        ++result;
    return result;
}

// (a × b) >> 15; only -32768 × -32768 saturates.
inline Word16 mult(Word16 a, Word16 b)
{
    const Word32 product = (static_cast<Word32>(a) * b) >> 15;
    return saturate(product);
}

inline Word16 mult_r(Word16 a, Word16 b)
{
    const Word32 product = (static_cast<Word32>(a) * b + 0x4000) >> 15;
    return saturate(product);
}

// 2 × a × b; -32768 × -32768 saturates to the 32-bit maximum.
inline Word32 L_mult(Word16 a, Word16 b, bool *overflow = nullptr)
{
    const Word32 product = static_cast<Word32>(a) * b;
    if (product == 0x40000000) {
        RaiseOverflow(overflow);
        return Max32;
    }
    return product * 2;
}

inline Word32 L_add(Word32 a, Word32 b, bool *overflow = nullptr)
{
    Word32 sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        RaiseOverflow(overflow);
        return a < 0 ? Min32 : Max32;
    }
    return sum;
}

inline Word32 L_sub(Word32 a, Word32 b, bool *overflow = nullptr)
{
    Word32 difference;
    if (__builtin_sub_overflow(a, b, &difference)) {
        RaiseOverflow(overflow);
        return a < 0 ? Min32 : Max32;
    }
    return difference;
}

inline Word32 L_mac(Word32 accumulator, Word16 a, Word16 b, bool *overflow = nullptr)
{
    return L_add(accumulator, L_mult(a, b, overflow), overflow);
}

inline Word32 L_msu(Word32 accumulator, Word16 a, Word16 b, bool *overflow = nullptr)
{
    return L_sub(accumulator, L_mult(a, b, overflow), overflow);
}

inline Word32 L_negate(Word32 value)
{
    return value == Min32 ? Max32 : -value;
}

inline Word32 L_abs(Word32 value)
{
    if (value == Min32)
        return Max32;
    return value < 0 ? -value : value;
}

inline Word32 L_shr(Word32 value, Word16 shift);

// Left shift of a 32-bit value, saturating; a negative count shifts right. The library
// shifts one bit at a time and stops at the limit, which gives the clamped wide result.
inline Word32 L_shl(Word32 value, Word16 shift, bool *overflow = nullptr)
{
    if (shift <= 0)
        return L_shr(value, static_cast<Word16>(-shift));
    const int64_t wide = static_cast<int64_t>(value) * (static_cast<int64_t>(1) << (shift > 32 ? 32 : shift));
    if (wide > Max32) {
        RaiseOverflow(overflow);
        return Max32;
    }
    if (wide < Min32) {
        RaiseOverflow(overflow);
        return Min32;
    }
    return static_cast<Word32>(wide);
}

// Arithmetic right shift; 31 and more leave only the sign.
inline Word32 L_shr(Word32 value, Word16 shift)
{
    if (shift < 0)
        return L_shl(value, static_cast<Word16>(-shift));
    if (shift >= 31)
        return value < 0 ? -1 : 0;
    return value >> shift;
}

inline Word32 L_shr_r(Word32 value, Word16 shift)
{
    if (shift > 31)
        return 0;
    Word32 result = L_shr(value, shift);
    if (shift > 0 && (value & (static_cast<Word32>(1) << (shift - 1))) != 0)
        ++result;
    return result;
}

// Rounds the high half: extract_h(L_add(value, 0x8000)).
inline Word16 round_fx(Word32 value, bool *overflow = nullptr)
{
    return extract_h(L_add(value, 0x8000, overflow));
}

// Left shifts that normalise a value; 0 for 0, 15 (31) for -1.
inline Word16 norm_s(Word16 value)
{
    if (value == 0)
        return 0;
    if (value == -1)
        return 15;
    const uint32_t magnitude = static_cast<uint16_t>(value < 0 ? ~value : value);
    return static_cast<Word16>(__builtin_clz(magnitude) - 17);
}

inline Word16 norm_l(Word32 value)
{
    if (value == 0)
        return 0;
    if (value == -1)
        return 31;
    const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? ~value : value);
    return static_cast<Word16>(__builtin_clz(magnitude) - 1);
}

// Fractional division num / den in Q15 for 0 <= num <= den, den > 0. Outside that range the
// library stops the program; here the result saturates instead.
inline Word16 div_s(Word16 numerator, Word16 denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return 0;
    if (numerator >= denominator)
        return Max16;
    Word32 remainder = numerator;
    Word16 quotient = 0;
    for (int step = 0; step < 15; ++step) {
        quotient = static_cast<Word16>(quotient << 1);
        remainder <<= 1;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        }
    }
    return quotient;
}

// Double-precision values as a high part and a 15-bit low part (hi × 2^16 + lo × 2).
inline void L_Extract(Word32 value, Word16 &high, Word16 &low)
{
    high = extract_h(value);
    low = extract_l(L_msu(L_shr(value, 1), high, 16384));
}

inline Word32 L_Comp(Word16 high, Word16 low)
{
    return L_mac(L_deposit_h(high), low, 1);
}

inline Word32 Mpy_32_16(Word16 high, Word16 low, Word16 factor)
{
    return L_mac(L_mult(high, factor), mult(low, factor), 1);
}

inline Word32 Mpy_32(Word16 high1, Word16 low1, Word16 high2, Word16 low2)
{
    Word32 result = L_mult(high1, high2);
    result = L_mac(result, mult(high1, low2), 1);
    return L_mac(result, mult(low1, high2), 1);
}

// numerator / denominator in Q31 for 0 <= numerator < denominator, the denominator a
// normalised double-precision value.
inline Word32 Div_32(Word32 numerator, Word16 denominatorHigh, Word16 denominatorLow)
{
    // 1 / denominator by one Newton step from 1 / denominatorHigh.
    const Word16 approximation = div_s(0x3fff, denominatorHigh);
    Word32 inverse = L_sub(Max32, Mpy_32_16(denominatorHigh, denominatorLow, approximation));
    Word16 high;
    Word16 low;
    L_Extract(inverse, high, low);
    inverse = Mpy_32_16(high, low, approximation);
    L_Extract(inverse, high, low);
    Word16 numeratorHigh;
    Word16 numeratorLow;
    L_Extract(numerator, numeratorHigh, numeratorLow);
    return L_shl(Mpy_32(numeratorHigh, numeratorLow, high, low), 2);
}

} // namespace voxtrel::g729
