#include "sales/statistics/monthly_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>

namespace {

const char *const MarkLayerName = "monthMarks";
const QString AmountTitle = QStringLiteral("数量");
// Room between a mark and what lies below it, and between the title and the axis' labels.
constexpr qreal Gap = 2;
// The chart's margin left of the vertical title.
constexpr int TitleMargin = 8;
// Times the axis' reach is doubled, then halved in between, to find room above the bars for
// the marks.
constexpr int HeadroomDoublings = 8;
constexpr int HeadroomHalvings = 10;

// The text's characters each on a line of its own.
QString StackedCharacters(const QString &text)
{
    QStringList characters;
    for (const QChar character : text)
        characters << QString(character);
    return characters.join(u'\n');
}

// The marks above the bars and the vertical axis' title, kept in place as the plot area moves.
// Each mark lies whole inside the plot, clear of the others and of the bars: over its bar where
// it has room, else moved in from the plot's edge or up above the marks and bars it would
// cover; the amount axis reaches higher where the plot has no room above the bars for them.
class MonthMarkLayer : public QObject {
public:
    MonthMarkLayer(QChart &chart, QBarSeries &series, QValueAxis &amountAxis,
                   const MonthlyTotals &totals, const MonthMarks &marks)
        : QObject(&chart), m_chart(chart), m_series(series), m_amountAxis(amountAxis),
          m_totals(totals), m_marks(marks), m_axisMax(amountAxis.max())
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
        // The chart turns a vertical title, and its turned Chinese characters come out as
        // an unreadable block: the title stands here in a margin of its own, its characters
        // upright one under the other, as Chinese is written down a page.
        m_title = new QGraphicsSimpleTextItem(StackedCharacters(AmountTitle), &chart);
        m_title->setFont(amountAxis.titleFont());
        m_title->setBrush(amountAxis.titleBrush());
        QMargins margins = chart.margins();
        margins.setLeft(TitleMargin + qCeil(m_title->boundingRect().width() + Gap));
        chart.setMargins(margins);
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
        delete m_title;
        m_title = nullptr;
    }

    const MonthMarks &marks() const { return m_marks; }

private:
    void place()
    {
        if (m_placing)
            return;
        m_placing = true;
        const QRectF plot = m_chart.plotArea();
        m_title->setPos(TitleMargin, plot.center().y() - m_title->boundingRect().height() / 2);
        if (!marksFit(m_axisMax, plot)) {
            // The axis' least reach at which the marks end inside the plot: doubled until
            // they do, then halved in between.
            qreal tooShort = m_axisMax;
            qreal reach = m_axisMax * 2;
            for (int turn = 0; turn < HeadroomDoublings && !marksFit(reach, plot); ++turn) {
                tooShort = reach;
                reach *= 2;
            }
            for (int turn = 0; turn < HeadroomHalvings; ++turn) {
                const qreal middle = (tooShort + reach) / 2;
                if (marksFit(middle, plot))
                    reach = middle;
                else
                    tooShort = middle;
            }
            marksFit(reach, plot);
        }
        m_placing = false;
    }

    // Places the marks with the axis reaching `axisMax`; whether they end inside the plot.
    bool marksFit(qreal axisMax, const QRectF &plot)
    {
        m_amountAxis.setMax(axisMax);
        return placeMarks(plot) >= plot.top();
    }

    // The bars as drawn, in the chart's coordinates.
    QList<QRectF> barRects() const
    {
        QList<QRectF> bars;
        const qreal halfWidth = m_series.barWidth() / 2;
        for (std::size_t month = 0; month < m_totals.size(); ++month) {
            const qreal centre = static_cast<qreal>(month);
            const QPointF top = m_chart.mapToPosition(
                QPointF(centre - halfWidth, static_cast<qreal>(m_totals[month].total)),
                &m_series);
            const QPointF bottom =
                m_chart.mapToPosition(QPointF(centre + halfWidth, 0), &m_series);
            bars.append(QRectF(top, bottom).normalized());
        }
        return bars;
    }

    // Places the marks, those over the lower bars first; the top of the highest one.
    qreal placeMarks(const QRectF &plot)
    {
        std::array<std::size_t, 12> order{};
        for (std::size_t month = 0; month < order.size(); ++month)
            order[month] = month;
        std::stable_sort(order.begin(), order.end(), [this](std::size_t one, std::size_t other) {
            return m_totals[one].total < m_totals[other].total;
        });
        // A mark stays off every bar as it does off the other marks.
        QList<QRectF> placed = barRects();
        qreal highest = plot.bottom();
        for (const std::size_t month : order) {
            QGraphicsSimpleTextItem *item = m_items[month];
            if (!item)
                continue;
            const QPointF top = m_chart.mapToPosition(
                QPointF(static_cast<qreal>(month), static_cast<qreal>(m_totals[month].total)),
                &m_series);
            const QSizeF size = item->boundingRect().size();
            const qreal left = std::max(
                plot.left(), std::min(top.x() - size.width() / 2, plot.right() - size.width()));
            QRectF mark(QPointF(left, std::min(top.y(), plot.bottom()) - size.height() - Gap),
                        size);
            // Up above each mark or bar it would cover, until it covers none.
            for (auto covered = placed.cbegin(); covered != placed.cend();) {
                if (covered->intersects(mark)) {
                    mark.moveBottom(covered->top() - Gap);
                    covered = placed.cbegin();
                } else {
                    ++covered;
                }
            }
            placed.append(mark);
            item->setPos(mark.topLeft());
            highest = std::min(highest, mark.top());
        }
        return highest;
    }

    QChart &m_chart;
    QBarSeries &m_series;
    QValueAxis &m_amountAxis;
    MonthlyTotals m_totals;
    MonthMarks m_marks;
    // The axis' reach as drawn, before any room for the marks.
    qreal m_axisMax;
    std::array<QGraphicsSimpleTextItem *, 12> m_items{};
    QGraphicsSimpleTextItem *m_title = nullptr;
    bool m_placing = false;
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
    chart.addAxis(amountAxis, Qt::AlignLeft);
    series->attachAxis(amountAxis);
    chart.legend()->setVisible(false);
    new MonthMarkLayer(chart, *series, *amountAxis, totals, marks);
}

MonthMarks ShownMonthMarks(const QChart &chart)
{
    const MonthMarkLayer *layer = markLayerOf(chart);
    return layer ? layer->marks() : MonthMarks{};
}
