/*
 * Tests Money, an exact amount held as a signed 64-bit count of ten-thousandths (12.5 is 125000
 * units). The cases cover parsing with trimming and half-away-from-zero rounding of a fifth
 * decimal, refusal of malformed or out-of-range text both through tryParse's error text and
 * through a thrown MoneyError, sums without drift, fixed and shortest formatting, and products and
 * ratios kept to the unit, with overflow and a zero divisor throwing.
 */
#include "data/money.h"

#include <gtest/gtest.h>

namespace {

// Pairs a text with the exact unit count that parse must produce from it.
struct ParseCase {
    const char *text;
    std::int64_t units;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsUnitsExactly)
{
    const ParseCase &value = GetParam();
    EXPECT_EQ(Money::parse(QString::fromUtf8(value.text)).units(), value.units) << value.text;
}

// ".5" gives 5000 and " 7 " is trimmed to 70000. "1.23456" rounds up to 12346, and "-1.23455"
// rounds away from zero to -12346. The largest text, 922337203685477.5807, is exactly INT64_MAX
// units.
INSTANTIATE_TEST_SUITE_P(Texts, MoneyParse,
                         ::testing::Values(ParseCase{"0", 0}, ParseCase{"12.5", 125000},
                                           ParseCase{"-3.75", -37500},
                                           ParseCase{"0.1234", 1234}, ParseCase{".5", 5000},
                                           ParseCase{" 7 ", 70000}, ParseCase{"+2", 20000},
                                           ParseCase{"1.23456", 12346},
                                           ParseCase{"-1.23455", -12346},
                                           ParseCase{"922337203685477.5807",
                                                     9223372036854775807LL}));

// Each text must fail in both ways: tryParse returns false with a non-empty error, and parse
// throws MoneyError. "922337203685478" is refused because its units would exceed INT64_MAX.
TEST(Money, RefusesWhatIsNotAnAmount)
{
    for (const char *text : {"1.2.3", "", "abc", "   ", "-", ".", "1,5", "12a", "1e3",
                             "922337203685478"}) {
        QString error;
        EXPECT_FALSE(Money::tryParse(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_THROW(Money::parse(QString::fromUtf8(text)), MoneyError) << text;
    }
}

// 0.1 + 0.2 gives exactly 0.30, and ten thousand 0.01 steps give exactly 100. In the last loop,
// the indices 0, 7, …, 9996 (1429 of them) add 3333 units each and the other 8571 add 1 unit each.
TEST(Money, AddsWithoutFloatingPointError)
{
    EXPECT_EQ((Money::parse(u"0.1") + Money::parse(u"0.2")).toFixed(2), QStringLiteral("0.30"));
    Money sum;
    for (int index = 0; index < 10000; ++index)
        sum += Money::parse(u"0.01");
    EXPECT_EQ(sum, Money::fromWhole(100));
    Money cents;
    for (int index = 0; index < 10000; ++index)
        cents += Money::fromUnits(index % 7 == 0 ? 3333 : 1);
    EXPECT_EQ(cents.units(), 1429 * 3333 + (10000 - 1429));
}

// 1250 units (0.125) gives "0.13" and -0.125 gives "-0.13", while 0.1249 gives "0.12". -4 units
// rounds to "0.00" with no minus sign, and 5000 units at zero decimals (0.5) gives "1". toText
// drops trailing zeros, so 125000 units gives "12.5" and -30000 gives "-3".
TEST(Money, FormatsAndRoundsHalfAwayFromZero)
{
    struct Case {
        std::int64_t units;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {125000, 2, "12.50"}, {-37500, 2, "-3.75"}, {1234, 4, "0.1234"}, {1250, 2, "0.13"},
        {-1250, 2, "-0.13"},  {1249, 2, "0.12"},    {5000, 0, "1"},      {-4, 2, "0.00"},
        {0, 2, "0.00"},
    };
    for (const Case &value : cases)
        EXPECT_EQ(Money::fromUnits(value.units).toFixed(value.decimals),
                  QString::fromUtf8(value.text))
            << value.units;
    EXPECT_EQ(Money::fromUnits(125000).toText(), QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromUnits(1).toText(), QStringLiteral("0.0001"));
    EXPECT_EQ(Money::fromUnits(-30000).toText(), QStringLiteral("-3"));
}

TEST(Money, MultipliesByRatesAndRatios)
{
    // 19.99 at 85 % is 16.9915, kept to the unit.
    EXPECT_EQ(Money::parse(u"19.99").multipliedBy(Money::parse(u"0.85")).toText(),
              QStringLiteral("16.9915"));
    // 0.0003 × 0.5 is 1.5 units, which rounds away from zero to 2, or -2 for the negative amount.
    EXPECT_EQ(Money::parse(u"0.0003").multipliedBy(Money::parse(u"0.5")).units(), 2);
    EXPECT_EQ(Money::parse(u"-0.0003").multipliedBy(Money::parse(u"0.5")).units(), -2);
    // scaledBy(1, 3) on 10 gives 3.33333…, kept as 33333 units. A zero denominator throws, and
    // INT64_MAX + 1 unit throws instead of wrapping.
    EXPECT_EQ(Money::parse(u"10").scaledBy(1, 3).toText(), QStringLiteral("3.3333"));
    EXPECT_EQ(Money::parse(u"2.5").multipliedBy(3).toText(), QStringLiteral("7.5"));
    EXPECT_THROW(Money::parse(u"1").scaledBy(1, 0), MoneyError);
    EXPECT_THROW(Money::fromUnits(INT64_MAX) + Money::fromUnits(1), MoneyError);
}

} // namespace
