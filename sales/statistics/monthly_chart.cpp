#include "sales/statistics/monthly_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

namespace {

const char *const MarkLayerName = "monthMarks";

// The mark texts above the bars, kept in place as the plot area moves.
class MonthMarkLayer : public QObject {
public:
    MonthMarkLayer(QChart &chart, QBarSeries &series, const MonthlyTotals &totals,
                   const MonthMarks &marks)
        : QObject(&chart), m_chart(chart), m_series(series), m_totals(totals), m_marks(marks)
    {
        setObjectName(QString::fromLatin1(MarkLayerName));
        QFont font = chart.font();
        font.setPointSize(9);
        for (std::size_t month = 0; month < marks.size(); ++month) {
            if (marks[month].isEmpty())
                continue;
            auto *item = new QGraphicsSimpleTextItem(marks[month], &chart);
            item->setFont(font);
            item->setBrush(QColor(0, 128, 0));
            item->setZValue(10);
            m_items[month] = item;
        }
        connect(&chart, &QChart::plotAreaChanged, this, &MonthMarkLayer::place);
        place();
    }

    // The items are the chart's children: a chart being destroyed frees them itself, before
    // its QObject children such as this layer, so only a redraw takes them away.
    void removeMarks()
    {
        for (QGraphicsSimpleTextItem *&item : m_items) {
            delete item;
            item = nullptr;
        }
    }

    const MonthMarks &marks() const { return m_marks; }

private:
    void place()
    {
        for (std::size_t month = 0; month < m_items.size(); ++month) {
            QGraphicsSimpleTextItem *item = m_items[month];
            if (!item)
                continue;
            const QPointF top = m_chart.mapToPosition(
                QPointF(static_cast<qreal>(month), static_cast<qreal>(m_totals[month].total)),
                &m_series);
            const QRectF box = item->boundingRect();
            item->setPos(top.x() - box.width() / 2, top.y() - box.height() - 2);
        }
    }

    QChart &m_chart;
    QBarSeries &m_series;
    MonthlyTotals m_totals;
    MonthMarks m_marks;
    std::array<QGraphicsSimpleTextItem *, 12> m_items{};
};

MonthMarkLayer *markLayerOf(const QChart &chart)
{
    return chart.findChild<MonthMarkLayer *>(QString::fromLatin1(MarkLayerName),
                                             Qt::FindDirectChildrenOnly);
}

} // namespace

void ClearMonthlyChart(QChart &chart)
{
    if (MonthMarkLayer *layer = markLayerOf(chart)) {
        layer->removeMarks();
        delete layer;
    }
    chart.removeAllSeries();
    // The chart lets go of a removed axis; it is ours to free.
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

void DrawMonthlyChart(QChart &chart, const MonthlyTotals &totals, const MonthMarks &marks)
{
    ClearMonthlyChart(chart);
    auto *bars = new QBarSet(QStringLiteral("数量"));
    QStringList months;
    qint64 highest = 0;
    for (std::size_t index = 0; index < totals.size(); ++index) {
        *bars << static_cast<qreal>(totals[index].total);
        highest = std::max(highest, totals[index].total);
        months << QString::number(index + 1);
    }
    auto *series = new QBarSeries(&chart);
    series->append(bars);
    chart.addSeries(series);
    auto *monthAxis = new QBarCategoryAxis(&chart);
    monthAxis->append(months);
    monthAxis->setTitleText(QStringLiteral("月份"));
    chart.addAxis(monthAxis, Qt::AlignBottom);
    series->attachAxis(monthAxis);
    auto *amountAxis = new QValueAxis(&chart);
    // Room above the highest bar for its mark.
    amountAxis->setRange(0, std::max<qint64>(highest, 1) * 1.6);
    amountAxis->setLabelFormat(QStringLiteral("%d"));
    amountAxis->setTitleText(QStringLiteral("数量"));
    chart.addAxis(amountAxis, Qt::AlignLeft);
    series->attachAxis(amountAxis);
    chart.legend()->setVisible(false);
    new MonthMarkLayer(chart, *series, totals, marks);
}

MonthMarks ShownMonthMarks(const QChart &chart)
{
    const MonthMarkLayer *layer = markLayerOf(chart);
    return layer ? layer->marks() : MonthMarks{};
}
