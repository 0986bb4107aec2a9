#pragma once

#include "data/TdmSMS.h"

#include <QString>

#include <array>

class QChart;

using MonthMarks = std::array<QString, 12>;

// One bar series of the 12 months on the chart (bottom axis "月份", left axis "数量", its
// title upright down the left margin), each bar at its month's total with its mark text above
// it (green, size 9; none for an empty text). Every mark stays whole inside the plot, clear of
// the others and of every bar. Replaces what the chart showed.
void DrawMonthlyChart(QChart &chart, const MonthlyTotals &totals, const MonthMarks &marks);
// Takes every series, axis and mark off the chart.
void ClearMonthlyChart(QChart &chart);
// The mark texts the chart shows, by month (empty where a month has none).
MonthMarks ShownMonthMarks(const QChart &chart);
