#include "platform/excel/number_text.h"

#include <charconv>

namespace excel {

namespace {

// A number written the usual way: an optional minus, digits, a point and digits, an exponent.
bool IsPlainNumber(QStringView value)
{
    qsizetype at = value.startsWith(u'-') ? 1 : 0;
    const auto digits = [&] {
        const qsizetype start = at;
        while (at < value.size() && value[at] >= u'0' && value[at] <= u'9')
            ++at;
        // True only when at least one digit was read, so "5." and ".5" are not plain.
        return at > start;
    };
    if (!digits())
        return false;
    if (at < value.size() && value[at] == u'.') {
        ++at;
        if (!digits())
            return false;
    }
    if (at < value.size() && (value[at] == u'e' || value[at] == u'E')) {
        ++at;
        if (at < value.size() && (value[at] == u'+' || value[at] == u'-'))
            ++at;
        if (!digits())
            return false;
    }
    return at == value.size();
}

} // namespace

std::optional<double> NumberOf(QStringView text)
{
    constexpr qsizetype Longest = 64;
    if (text.size() <= Longest && IsPlainNumber(text)) {
        char characters[Longest];
        for (qsizetype index = 0; index < text.size(); ++index)
            characters[index] = static_cast<char>(text[index].unicode());
        double number = 0;
        const auto [end, error] = std::from_chars(characters, characters + text.size(), number);
        if (error == std::errc() && end == characters + text.size())
            return number;
    }
    bool number = false;
    const double parsed = text.toDouble(&number);
    return number ? std::optional<double>(parsed) : std::nullopt;
}

} // namespace excel
