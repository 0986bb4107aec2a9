/*
 * Save buttons of the two chart pages, each writing the chart view's picture to a file the user
 * picks. The sales one first checks the consumption-statistics right and logs a successful save.
 */
#include "data/TdmSMS.h"
#include "platform/vcl/widget_picture.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/statistics_rights.h"

#include <QChartView>

void TSalesChartPage::bsSkinButton93Click()
{
    if (!MayShowConsumptionStatistics())
        return;
    // Logged unless the picture could not be written.
    if (vcl::SaveWidgetPictureAs(*chartView, QStringLiteral("商品销售统计")) && dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("保存会员消费统计。"));
}

void TRechargeChartPage::bsSkinButton94Click()
{
    // Unlike the sales page, this has no rights check and writes no log entry.
    vcl::SaveWidgetPictureAs(*chartView, QStringLiteral("会员充值统计"));
}
