#pragma once

#include <cstdint>
#include <climits>

namespace voxtrel::speech {

// Log-likelihoods are kept in 1/64 nat. The difference of two of them, cut at 640 (ten
// nats), adds 64 * ln(1 + e^(-d/64)) by a fixed polynomial in d; every intermediate stays
// well inside 32 bits for 0 <= d <= 640.
inline constexpr int32_t kLogAddCut = 640;

inline int32_t LogAdd(int32_t a, int32_t b)
{
    if (a < b) {
        const int32_t swap = a;
        a = b;
        b = swap;
    }
    const int64_t difference = static_cast<int64_t>(a) - b;
    if (difference > kLogAddCut)
        return a;
    const int32_t d = static_cast<int16_t>(difference);
    int32_t value = (3909064 - d * 1829) >> 8;
    value = (value * d - 12867185) >> 6;
    value = (value * d + 84063248) >> 12;
    value = (value * d - 4315520) >> 8;
    value = (value * d + 1455822) >> 15;
    const int64_t sum = static_cast<int64_t>(a) + value;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

} // namespace voxtrel::speech
