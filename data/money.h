#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>

// An amount of money in units of 1/10000, like the database's currency columns.
// No money ever goes through floating point.
class Money {
public:
    static constexpr std::int64_t UnitsPerWhole = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money fromWhole(std::int64_t whole) { return Money(whole * UnitsPerWhole); }

    // Reads "12", "-3.5", "0.1234", " 7.25 "; more than four decimals round half away from
    // zero. Returns nothing for anything else and says why in *error.
    static std::optional<Money> tryParse(QStringView text, QString *error = nullptr);
    // As tryParse, but throws MoneyError with a clear message.
    static Money parse(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Fixed decimals (0 to 4), rounded half away from zero: "12.50" for decimals 2.
    QString toFixed(int decimals = 2) const;
    // Shortest text that keeps every decimal: "12.5", "3", "0.0001".
    QString toText() const;

    // Rounds to the given number of decimals (half away from zero).
    Money rounded(int decimals) const;
    // Truncates to whole units towards zero.
    std::int64_t wholePart() const { return m_units / UnitsPerWhole; }

    // amount × rate, both with four decimals; the result rounds half away from zero.
    Money multipliedBy(Money rate) const;
    Money multipliedBy(std::int64_t factor) const;
    // amount × numerator / denominator, rounded half away from zero; denominator must not be 0.
    Money scaledBy(std::int64_t numerator, std::int64_t denominator) const;

    constexpr Money operator-() const { return Money(-m_units); }
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

class MoneyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
