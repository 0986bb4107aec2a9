/*
 * Table tests for the pure rule functions behind the card settings window: DiscountRateRefusal
 * returns the refusal text for a rate, empty when accepted; RatioText writes a quotient as decimal
 * text; CheckSchemeAmounts checks the two amounts of a scheme by kind; SchemeKindOf and
 * SchemeKindText map kinds to their stored numbers and labels. No database or window is involved.
 */
#include "customers/card_settings_rules.h"

#include <gtest/gtest.h>

namespace {

const QString NotANumber = QStringLiteral("折扣率必须是数字!");
const QString Zero = QStringLiteral("不能为0折!");
const QString AboveOne = QStringLiteral("折扣不能大于1，1.1代表价格提升10%!");

TEST(CardSettingsRules, DiscountRateIsAPlainNumberAboveZeroAndAtMostOne)
{
    // Spaces around the number and a bare leading dot are accepted; exponent form, a comma
    // decimal, a lone dot and words are not numbers; any value at or below zero, negative zero
    // included, gets the zero refusal, with no separate message for negatives.
    const std::pair<const char *, QString> cases[] = {
        {"0.85", QString()},   {"1", QString()},      {"1.0", QString()},
        {"0.1", QString()},    {".5", QString()},     {" 0.9 ", QString()},
        {"0.0000001", QString()}, {"1.2", AboveOne},  {"1.0000001", AboveOne},
        {"10", AboveOne},      {"2", AboveOne},       {"0", Zero},
        {"0.0", Zero},         {"-0.5", Zero},        {"-0", Zero},
        {"abc", NotANumber},   {"1e-1", NotANumber},  {".", NotANumber},
        {"0,8", NotANumber},   {"八折", NotANumber},
    };
    for (const auto &[rate, refusal] : cases)
        EXPECT_EQ(DiscountRateRefusal(QString::fromUtf8(rate)), refusal) << rate;
}

TEST(CardSettingsRules, CreditRatioIsAnExactDecimalText)
{
    // At most 15 digits after the point, rounded, with trailing zeros dropped: 2/3 ends in 7,
    // 110/100 is 1.1 and 100/100 is 1; 1/2147483647 shows only its first significant digits within
    // those 15.
    const struct {
        qint64 numerator;
        qint64 denominator;
        const char *text;
    } cases[] = {
        {110, 100, "1.1"},
        {100, 100, "1"},
        {0, 100, "0"},
        {250, 100, "2.5"},
        {1, 3, "0.333333333333333"},
        {2, 3, "0.666666666666667"},
        {1, 1000000, "0.000001"},
        {2147483647, 1, "2147483647"},
        {1, 2147483647, "0.000000000465661"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RatioText(c.numerator, c.denominator), QString::fromLatin1(c.text))
            << c.numerator << "/" << c.denominator;
}

TEST(CardSettingsRules, SchemeAmountsAreWholeAndWhatIsPaidIsAboveZero)
{
    // Deposit accepts ljxf 0 but needs zhje above zero, while the other two kinds need ljxf above
    // zero and accept zhje 0; negative, fractional, empty and non-numeric amounts are refused, and
    // so is 99999999999 although it fits a qint64.
    const struct {
        SchemeKind kind;
        const char *ljxf;
        const char *zhje;
        bool accepted;
    } cases[] = {
        {SchemeKind::Deposit, "110", "100", true},
        {SchemeKind::Deposit, "0", "100", true},
        {SchemeKind::Deposit, "110", "0", false},
        {SchemeKind::Deposit, "110", "1.5", false},
        {SchemeKind::Deposit, "-10", "100", false},
        {SchemeKind::SpendingToCash, "100", "5", true},
        {SchemeKind::SpendingToCash, "100", "0", true},
        {SchemeKind::SpendingToCash, "0", "5", false},
        {SchemeKind::SpendingToCash, "100", "-5", false},
        {SchemeKind::CountCard, "100", "10", true},
        {SchemeKind::CountCard, "0", "10", false},
        {SchemeKind::CountCard, "abc", "10", false},
        {SchemeKind::CountCard, "100", "", false},
        {SchemeKind::CountCard, "99999999999", "10", false},
    };
    for (const auto &c : cases) {
        const std::optional<SchemeAmounts> amounts =
            CheckSchemeAmounts(c.kind, QString::fromLatin1(c.ljxf), QString::fromLatin1(c.zhje));
        ASSERT_EQ(amounts.has_value(), c.accepted) << c.ljxf << " " << c.zhje;
        if (amounts) {
            // Accepted amounts come back as the whole numbers the texts hold.
            EXPECT_EQ(amounts->ljxf, QString::fromLatin1(c.ljxf).toLongLong());
            EXPECT_EQ(amounts->zhje, QString::fromLatin1(c.zhje).toLongLong());
        }
    }
}

TEST(CardSettingsRules, SchemeKindsByNumber)
{
    // Kinds are numbered 1 to 3; any other text, empty included, gives nullopt.
    EXPECT_EQ(SchemeKindOf(QStringLiteral("1")), SchemeKind::Deposit);
    EXPECT_EQ(SchemeKindOf(QStringLiteral("2")), SchemeKind::SpendingToCash);
    EXPECT_EQ(SchemeKindOf(QStringLiteral("3")), SchemeKind::CountCard);
    EXPECT_EQ(SchemeKindOf(QStringLiteral("4")), std::nullopt);
    EXPECT_EQ(SchemeKindOf(QString()), std::nullopt);
    EXPECT_EQ(SchemeKindText(SchemeKind::Deposit), QStringLiteral("存款优惠"));
    EXPECT_EQ(SchemeKindText(SchemeKind::SpendingToCash), QStringLiteral("消费金额转现金"));
    EXPECT_EQ(SchemeKindText(SchemeKind::CountCard), QStringLiteral("计次卡"));
}

} // namespace
