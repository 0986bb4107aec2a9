#include "messaging/send_records/send_log_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <limits>

void DrawMonthlyBars(QChart &chart, const MonthlyTotals &counts)
{
    chart.removeAllSeries();
    // The chart lets go of a removed axis; it is ours to free.
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    auto *bars = new QBarSet(QStringLiteral("短信数量"));
    QStringList months;
    qint64 highest = 0;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        // A month without sends has its entry (0, 0): its bar stands at 0.
        *bars << static_cast<qreal>(counts[index].total);
        highest = std::max(highest, counts[index].total);
        months << QString::number(index + 1);
    }
    // Each count whole above its bar, in the axis' colour: inside a bar a count wider than
    // the bar was cut, and beyond six digits it read as a power of ten.
    bars->setLabelColor(Qt::black);
    auto *series = new QBarSeries(&chart);
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(std::numeric_limits<qint64>::digits10);
    chart.addSeries(series);
    auto *monthAxis = new QBarCategoryAxis(&chart);
    monthAxis->append(months);
    monthAxis->setTitleText(QStringLiteral("月份"));
    chart.addAxis(monthAxis, Qt::AlignBottom);
    series->attachAxis(monthAxis);
    auto *countAxis = new QValueAxis(&chart);
    // Room above the highest bar for its count.
    countAxis->setRange(0, std::max<qint64>(highest, 1) * 1.1);
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->applyNiceNumbers();
    chart.addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
    chart.legend()->setVisible(false);
}
