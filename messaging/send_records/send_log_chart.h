#pragma once

#include "data/TdmSMS.h"

class QChart;

// Replaces the chart's series by one bar series of the 12 months (x 1 to 12, y the count).
void DrawMonthlyBars(QChart &chart, const MonthlyTotals &counts);
