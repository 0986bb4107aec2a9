#pragma once

#include "core/rights.h"

#include <QString>

// Whether the operator holds the right of a statistics command; a refusal is told with
// `refusal` (captioned "提示").
bool MayShowStatistics(Right right, const QString &refusal);
// The goods consumption statistics: the sales pages, the sales chart and the goods lists.
bool MayShowConsumptionStatistics();
