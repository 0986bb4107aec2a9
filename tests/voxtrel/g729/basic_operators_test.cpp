/*
 * Checks the G.729 fixed-point basic operators at their saturation, rounding and shift-count
 * limits. Each row of Case16 or Case32 holds an operator's result, the expected value, whether
 * overflow is expected, and the flag the call set. A braced initializer list is evaluated left to
 * right, so each row reads its slot of o only after its own call has written it. Rows without a
 * flag argument put false in both places. A last test splits 32-bit values into double-precision
 * parts and multiplies them back.
 */
#include "voxtrel/codecs/g729/basic_operators.h"

#include <gtest/gtest.h>

namespace {

using namespace voxtrel::g729;

struct Case16
{
    const char *name;
    Word16 result;
    Word16 expected;
    bool overflows;
    bool overflowed;
};

// The fixed-point library's results at its limits.
TEST(G729BasicOperators, SixteenBitEdges)
{
    // One zero-initialized flag per saturating call, so a flag set by one row cannot show up in
    // another.
    bool o[12] = {};
    const Case16 cases[] = {
        {"add max+1", add(32767, 1, &o[0]), 32767, true, o[0]},
        {"add min-1", add(-32768, -1, &o[1]), -32768, true, o[1]},
        {"sub min-1", sub(-32768, 1, &o[2]), -32768, true, o[2]},
        {"sub 0-min", sub(0, -32768, &o[3]), 32767, true, o[3]},
        {"add in range", add(1000, -2000, &o[4]), -1000, false, o[4]},
        {"shl past 15", shl(1, 16, &o[5]), 32767, true, o[5]},
        {"shl -1 past 15", shl(-1, 20, &o[6]), -32768, true, o[6]},
        {"shl 0 past 15", shl(0, 40, &o[7]), 0, false, o[7]},
        {"shl losing bits", shl(0x4000, 1, &o[8]), 32767, true, o[8]},
        {"shl negative count", shl(-8, -2, &o[9]), -2, false, o[9]},
        {"shr past 15", shr(-12345, 16), -1, false, false},
        {"shr 15 positive", shr(32767, 15), 0, false, false},
        {"shr negative count", shr(3, -2), 12, false, false},
        {"shr_r rounds", shr_r(3, 1), 2, false, false},
        {"shr_r past 15", shr_r(-1, 16), 0, false, false},
        {"mult min*min", mult(-32768, -32768), 32767, false, false},
        {"mult floors", mult(-1, 1), -1, false, false},
        {"mult_r rounds", mult_r(-1, 1), 0, false, false},
        {"abs_s min", abs_s(-32768), 32767, false, false},
        {"negate min", negate(-32768), 32767, false, false},
        {"norm_s 0", norm_s(0), 0, false, false},
        {"norm_s -1", norm_s(-1), 15, false, false},
        {"norm_s 1", norm_s(1), 14, false, false},
        {"norm_s min", norm_s(-32768), 0, false, false},
        {"norm_s -16384", norm_s(-16384), 1, false, false},
        {"round_fx max", round_fx(0x7fffffff, &o[10]), 32767, true, o[10]},
        {"div_s equal", div_s(1234, 1234), 32767, false, false},
        {"div_s half", div_s(1, 2), 16384, false, false},
        {"div_s zero", div_s(0, 7), 0, false, false},
        {"extract_h", extract_h(-65536), -1, false, false},
        {"extract_l", extract_l(0x12348765), static_cast<Word16>(0x8765), false, false},
    };
    for (const Case16 &test : cases) {
        EXPECT_EQ(test.result, test.expected) << test.name;
        // Passes only when the flag was set exactly when saturation was expected.
        EXPECT_EQ(test.overflowed, test.overflows) << test.name;
    }
}

struct Case32
{
    const char *name;
    Word32 result;
    Word32 expected;
    bool overflows;
    bool overflowed;
};

TEST(G729BasicOperators, ThirtyTwoBitEdges)
{
    // Read by the rows below in the same left-to-right order as the 16-bit table.
    bool o[12] = {};
    const Case32 cases[] = {
        {"L_mult min*min", L_mult(-32768, -32768, &o[0]), Max32, true, o[0]},
        {"L_mult min*max", L_mult(-32768, 32767, &o[1]), -2147418112, false, o[1]},
        {"L_add max+1", L_add(Max32, 1, &o[2]), Max32, true, o[2]},
        {"L_add min-1", L_add(Min32, -1, &o[3]), Min32, true, o[3]},
        {"L_sub min-1", L_sub(Min32, 1, &o[4]), Min32, true, o[4]},
        {"L_sub 0-min", L_sub(0, Min32, &o[5]), Max32, true, o[5]},
        {"L_mac saturates", L_mac(Max32, 1, 1, &o[6]), Max32, true, o[6]},
        {"L_msu saturates", L_msu(Min32, 1, 1, &o[7]), Min32, true, o[7]},
        {"L_shl past 31", L_shl(1, 40, &o[8]), Max32, true, o[8]},
        {"L_shl negative", L_shl(-0x40000001, 1, &o[9]), Min32, true, o[9]},
        {"L_shl exact", L_shl(-0x40000000, 1, &o[10]), Min32, false, o[10]},
        {"L_shr past 31", L_shr(Min32, 40), -1, false, false},
        {"L_shr 31 positive", L_shr(Max32, 31), 0, false, false},
        {"L_shr negative count", L_shr(3, -4), 48, false, false},
        {"L_shr_r rounds", L_shr_r(5, 1), 3, false, false},
        {"L_shr_r past 31", L_shr_r(Min32, 32), 0, false, false},
        {"L_negate min", L_negate(Min32), Max32, false, false},
        {"L_abs min", L_abs(Min32), Max32, false, false},
        {"norm_l 0", norm_l(0), 0, false, false},
        {"norm_l -1", norm_l(-1), 31, false, false},
        {"norm_l 1", norm_l(1), 30, false, false},
        {"norm_l min", norm_l(Min32), 0, false, false},
        {"L_deposit_h", L_deposit_h(-2), -131072, false, false},
        {"L_Comp", L_Comp(1, 3), 65542, false, false},
    };
    for (const Case32 &test : cases) {
        EXPECT_EQ(test.result, test.expected) << test.name;
        EXPECT_EQ(test.overflowed, test.overflows) << test.name;
    }
}

// A double-precision value splits into parts that multiply back like the wide product.
TEST(G729BasicOperators, DoublePrecisionParts)
{
    for (const Word32 value : {0, 1, -1, 123456789, -987654321, Max32, Min32}) {
        Word16 high;
        Word16 low;
        // The low part holds the 15 bits below the high part, so it is never negative. Bit 0 is
        // lost, which is why the recombined value is compared against value & ~1.
        L_Extract(value, high, low);
        EXPECT_GE(low, 0);
        EXPECT_EQ(L_Comp(high, low), value & ~1) << value;
        const double product = static_cast<double>(value) * 16384 / 32768.0;
        // 16384 is 0.5 in Q15, so the product is about half the value, within 2 for the rounding
        // of the parts.
        EXPECT_NEAR(Mpy_32_16(high, low, 16384), product, 2.0) << value;
    }
}

} // namespace
