#pragma once

// Sums of products without the saturating operators where they cannot saturate.
//
// A run of L_mac steps only differs from plain arithmetic when some partial sum leaves the
// 32-bit range (or a product is -32768 × -32768). When the magnitudes bound every partial
// sum below that, the plain sum in 32 bits is the exact result and the compiler can
// vectorise it; otherwise the callers run the saturating operators.

#include "voxtrel/codecs/g729/basic_operators.h"

#include <cstdint>
#include <cstdlib>

namespace voxtrel::g729 {

inline int32_t MaxAbs(const Word16 *values, int count)
{
    int32_t largest = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t magnitude = std::abs(static_cast<int32_t>(values[i]));
        largest = magnitude > largest ? magnitude : largest;
    }
    return largest;
}

inline int64_t SumAbs(const Word16 *values, int count)
{
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::abs(static_cast<int32_t>(values[i]));
    return sum;
}

// True when start plus twice a sum of products with these magnitude bounds stays inside
// 32 bits at every step; both factors of each product must stay above -32768, which a
// magnitude below 32768 ensures.
inline bool SumCannotSaturate(int64_t start, int64_t sumOfMagnitudeProducts)
{
    const int64_t magnitude = (start < 0 ? -start : start) + 2 * sumOfMagnitudeProducts;
    return magnitude <= Max32;
}

// 2 × sum of squares, wide.
inline int64_t Energy(const Word16 *values, int count)
{
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<int32_t>(values[i]) * values[i];
    return 2 * sum;
}

// A run of L_mac steps of non-negative products: the saturating sum is the wide sum held
// at the 32-bit limit.
inline Word32 Saturated(int64_t sum)
{
    return sum > Max32 ? Max32 : static_cast<Word32>(sum);
}

// By Cauchy-Schwarz no partial sum of 2 x[i] y[i] exceeds sqrt(energy(x) × energy(y)) in
// magnitude; true when that keeps every step of the run inside 32 bits.
inline bool CorrelationCannotSaturate(int64_t energyX, int64_t energyY)
{
    if (energyX > Max32 || energyY > Max32)
        return false;
    return static_cast<unsigned __int128>(energyX) * static_cast<unsigned __int128>(energyY)
        <= static_cast<unsigned __int128>(Max32) * Max32;
}

// sum of a[i] × b[i] in plain 32-bit arithmetic; callers have bounded it.
inline int32_t PlainDot(const Word16 *a, const Word16 *b, int count)
{
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<int32_t>(a[i]) * b[i];
    return sum;
}

// start + sum of L_mult(a[i], b[i]) as the saturating L_mac run gives it, for vectors whose
// magnitudes are at most bound and that hold no -32768.
inline Word32 MacSum(Word32 start, const Word16 *a, const Word16 *b, int count, int64_t bound)
{
    if (SumCannotSaturate(start, bound * bound * count))
        return start + 2 * PlainDot(a, b, count);
    Word32 sum = start;
    for (int i = 0; i < count; ++i)
        sum = L_mac(sum, a[i], b[i]);
    return sum;
}

} // namespace voxtrel::g729
