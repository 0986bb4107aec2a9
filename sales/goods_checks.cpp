/*
 * Checks the trimmed text of the goods editor's numeric fields against a GoodsNumberRule, and
 * builds the error message for a field that fails.
 */
#include "sales/goods_checks.h"

#include "data/money.h"

#include <cmath>
#include <optional>

namespace {

bool isAmount(const QString &text)
{
    const std::optional<Money> amount = Money::tryParse(text);
    // Money parsing decides what an amount is; zero passes and a negative amount fails.
    return amount && !amount->isNegative();
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that is not a number fails, as do infinities and NaN.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool GoodsNumberFits(GoodsNumberRule rule, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (rule) {
    case GoodsNumberRule::Amount:
        return isAmount(trimmed);
    case GoodsNumberRule::OptionalAmount:
        return trimmed.isEmpty() || isAmount(trimmed);
    case GoodsNumberRule::WholeNumber: {
        bool ok = false;
        // Only the conversion's success counts. For example, "12" passes and "12.0" fails.
        const qlonglong whole = trimmed.toLongLong(&ok);
        Q_UNUSED(whole);
        return ok;
    }
    case GoodsNumberRule::Number:
        return number(trimmed).has_value();
    case GoodsNumberRule::DiscountFactor: {
        if (trimmed.isEmpty())
            return true;
        const std::optional<double> factor = number(trimmed);
        // For example, "0.8" and "1" pass, while "0" and "1.2" fail.
        return factor && *factor > 0 && *factor <= 1;
    }
    }
    // Only a value outside the enum's cases reaches this line.
    return false;
}

QString GoodsNumberError(const QString &caption)
{
    return caption.trimmed() + QStringLiteral("格式不正确！");
}
