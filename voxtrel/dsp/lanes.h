#pragma once

// Short vectors of the compiler's vector extension. Each lane does exactly the scalar
// operation, so code on lanes gives the scalar code's results, several at a time.

namespace voxtrel {

using FloatLanes = float __attribute__((vector_size(16)));
using DoubleLanes = double __attribute__((vector_size(16)));
using IntegerLanes = int __attribute__((vector_size(16)));

inline constexpr int FloatLaneCount = 4;

// Unaligned load and store of four floats.
inline FloatLanes LoadLanes(const float *from)
{
    FloatLanes lanes;
    __builtin_memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

inline void StoreLanes(float *to, FloatLanes lanes)
{
    __builtin_memcpy(to, &lanes, sizeof lanes);
}

// Lanes a[0] b[0] c[0] d[0] become a, and so on: the 4 x 4 matrix of rows a..d transposed.
inline void TransposeLanes(FloatLanes &a, FloatLanes &b, FloatLanes &c, FloatLanes &d)
{
#if defined(__clang__)
    const FloatLanes ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const FloatLanes ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const FloatLanes cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const FloatLanes cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
#else
    using Order = IntegerLanes;
    const FloatLanes ab0 = __builtin_shuffle(a, b, Order{0, 4, 1, 5});
    const FloatLanes ab1 = __builtin_shuffle(a, b, Order{2, 6, 3, 7});
    const FloatLanes cd0 = __builtin_shuffle(c, d, Order{0, 4, 1, 5});
    const FloatLanes cd1 = __builtin_shuffle(c, d, Order{2, 6, 3, 7});
    a = __builtin_shuffle(ab0, cd0, Order{0, 1, 4, 5});
    b = __builtin_shuffle(ab0, cd0, Order{2, 3, 6, 7});
    c = __builtin_shuffle(ab1, cd1, Order{0, 1, 4, 5});
    d = __builtin_shuffle(ab1, cd1, Order{2, 3, 6, 7});
#endif
}

// fabs of each lane: the sign bit cleared.
inline FloatLanes AbsoluteLanes(FloatLanes lanes)
{
    return reinterpret_cast<FloatLanes>(reinterpret_cast<IntegerLanes>(lanes) & 0x7fffffff);
}

} // namespace voxtrel
