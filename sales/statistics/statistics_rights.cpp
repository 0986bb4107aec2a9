/*
 * Right checks for statistics commands: with no CheckRight service installed every right is
 * granted, otherwise the service decides.
 */
#include "sales/statistics/statistics_rights.h"

#include "core/main_window_services.h"

bool MayShowStatistics(Right right, const QString &refusal)
{
    return !Services().CheckRight || Services().CheckRight(right, refusal);
}

bool MayShowConsumptionStatistics()
{
    return MayShowStatistics(Right::ConsumptionStatistics,
                             QStringLiteral("您没有权限查看商品消费统计，请联系管理。"));
}
