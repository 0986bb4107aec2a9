// The monthly charts of 统计管理 and 短信管理 with a shop's real amounts and counts, in a window
// as wide as a 1024×768 screen and on the 1366×768 one above a 48-pixel desktop panel: every
// mark above a bar reads whole inside the plot, and the axes' titles read.
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "messaging/send_records/TSendLogPage.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPushButton>
#include <QSqlDatabase>

#include <algorithm>

namespace {

// The marks shown on `chart`, each with its rectangle in the chart's coordinates.
QList<std::pair<QString, QRectF>> chartMarkRects(QChart &chart)
{
    QList<std::pair<QString, QRectF>> marks;
    for (QGraphicsItem *item : chart.childItems()) {
        auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (text && text->isVisible() && text->zValue() > 0)
            marks.append({text->text(), text->mapRectToItem(&chart, text->boundingRect())});
    }
    return marks;
}

// The bars of `chart`'s bar series, each with its rectangle in the chart's coordinates: as wide
// as the series draws them about their month, from the axis' 0 up to the bar's value.
QList<QRectF> chartBarRects(QChart &chart)
{
    QList<QRectF> bars;
    for (QAbstractSeries *series : chart.series()) {
        auto *barSeries = qobject_cast<QAbstractBarSeries *>(series);
        if (!barSeries)
            continue;
        const qreal halfWidth = barSeries->barWidth() / 2;
        for (const QBarSet *set : barSeries->barSets()) {
            for (qsizetype month = 0; month < set->count(); ++month) {
                const qreal centre = static_cast<qreal>(month);
                const QPointF top =
                    chart.mapToPosition(QPointF(centre - halfWidth, set->at(month)), series);
                const QPointF bottom = chart.mapToPosition(QPointF(centre + halfWidth, 0), series);
                bars.append(QRectF(top, bottom).normalized());
            }
        }
    }
    return bars;
}

// The texts drawn on `chart` (its own and the axes'), each with its rectangle in the chart's
// coordinates and whether it is drawn turned.
struct ChartText {
    QString text;
    QRectF rect;
    bool turned;
};
QList<ChartText> chartTexts(QChart &chart)
{
    QList<ChartText> texts;
    QList<QGraphicsItem *> items = chart.childItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        QGraphicsItem *item = items[index];
        items += item->childItems();
        if (!item->isVisible())
            continue;
        QString text;
        if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            text = simple->text();
        else if (auto *rich = dynamic_cast<QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        if (text.trimmed().isEmpty())
            continue;
        texts.append({text, item->mapRectToItem(&chart, item->boundingRect()),
                      item->sceneTransform().isRotating()});
    }
    return texts;
}

// Where an axis title of `chart` does not read: drawn turned, broken or cut, or over another
// text.
QStringList unreadableAxisTitles(QChart &chart)
{
    QStringList found;
    const QList<ChartText> texts = chartTexts(chart);
    for (const QString &title : {QStringLiteral("月份"), QStringLiteral("数量")}) {
        const auto shown = std::find_if(texts.cbegin(), texts.cend(), [&](const ChartText &text) {
            return QString(text.text).remove(u'\n') == title;
        });
        if (shown == texts.cend()) {
            found << title + QStringLiteral(" not shown");
            continue;
        }
        const QFontMetricsF metrics(chart.axes().first()->titleFont());
        // Upright, one line across or one character a line down, each character whole.
        const QSizeF across(metrics.horizontalAdvance(title), metrics.height());
        const QSizeF down(metrics.horizontalAdvance(title.at(0)), metrics.height() * 2);
        const QSizeF size = shown->rect.size();
        const bool whole = (size.width() >= across.width() && size.height() >= across.height())
                           || (size.width() >= down.width() && size.height() >= down.height());
        if (shown->turned || !whole)
            found << title + QStringLiteral(" drawn %1x%2%3")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(shown->turned ? QStringLiteral(" turned") : QString());
        for (const ChartText &other : texts) {
            if (&other != &*shown && other.rect.intersects(shown->rect))
                found << title + QStringLiteral(" over ") + other.text;
        }
    }
    return found;
}

class ChartPagesOnTheScreen : public SmallScreenTest {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    // Bills and recharges of a busy shop in the last months of the year, the last month the
    // largest; a few in January.
    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(18, 0, 0)));
        QSqlDatabase database = m_module->connClient.database();
        ASSERT_TRUE(database.transaction());
        const struct {
            int month;
            const char16_t *cash;
            const char16_t *card;
            const char16_t *recharge;
            int sent;
        } months[] = {{1, u"1390.5", u"980", u"3000", 2},
                      {10, u"8942528.71", u"5108565.57", u"2082877.28", 1208765},
                      {11, u"11942528.71", u"7108565.57", u"4082877.28", 1508765},
                      {12, u"13942528.71", u"9108565.57", u"5082877.28", 2308765}};
        for (const auto &month : months) {
            const QString day = QStringLiteral("2026-%1-02 09:30:12").arg(month.month, 2, 10,
                                                                          QLatin1Char('0'));
            const Money cash = Money::parse(month.cash);
            const Money card = Money::parse(month.card);
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("fdid"), QStringLiteral("XF2026%1").arg(month.month)},
                       {QStringLiteral("hykh"), QStringLiteral("HY20261215000001")},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("jetype"), QStringLiteral("联合支付")},
                       {QStringLiteral("xfrq"), day},
                       {QStringLiteral("xfje"), MoneyValue(cash + card)},
                       {QStringLiteral("xjje"), MoneyValue(cash)},
                       {QStringLiteral("fkfs"), MoneyValue(card)},
                       {QStringLiteral("dzhje"), MoneyValue(cash + card)}});
            const Money recharge = Money::parse(month.recharge);
            InsertRow(database, QStringLiteral("sendlog"),
                      {{QStringLiteral("type"), QStringLiteral("短信")},
                       {QStringLiteral("sendtime"), day},
                       {QStringLiteral("phonenum"), 1},
                       {QStringLiteral("sendnum"), 1},
                       {QStringLiteral("oknum"), month.sent},
                       {QStringLiteral("wrongnum"), 0},
                       {QStringLiteral("sendconn"), QStringLiteral("周末特价")}});
            InsertRow(database, QStringLiteral("hycz"),
                      {{QStringLiteral("hykh"), QStringLiteral("HY20261215000001")},
                       {QStringLiteral("hymc"), QStringLiteral("欧阳慕容雪")},
                       {QStringLiteral("khrq"), day},
                       {QStringLiteral("czje"), MoneyValue(recharge)},
                       {QStringLiteral("sjje"), MoneyValue(recharge)},
                       {QStringLiteral("czlx"), QStringLiteral("手动-充值")}});
        }
        ASSERT_TRUE(database.commit());
    }
};

// In windows as wide as screens of 1366 and 1024 px, each chart drawn with a click on its
// "刷新": every mark lies whole inside the plot, clear of the others and of every bar, the plot
// inside the view, and the axes' titles read upright, clear of the other texts.
TEST_F(ChartPagesOnTheScreen, EveryMarkReadsWholeInsideThePlotAndTheAxesTitlesRead)
{
    QWidget &sheet = *m_window->page(QStringLiteral("bsSkinTabSheet5"));
    bringForward(&sheet);
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    const int titleBar = 30;
    const struct {
        int width;
        QString name;
    } windows[] = {{1366, QStringLiteral("1366x768")}, {1024, QStringLiteral("1024x768")}};
    m_window->setWindowState(Qt::WindowNoState);
    for (const auto &window : windows) {
        SCOPED_TRACE(window.width);
        m_window->resize(window.width, 768 - 48 - titleBar);
        QCoreApplication::processEvents();
        ASSERT_LE(m_window->width(), window.width);
        const struct {
            QPushButton *navigation;
            TMonthlyChartPage *page;
            QString picture;
        } charts[] = {{tab.bsSkinXFormButton8, tab.bsSkinTabSheet21, QStringLiteral("sales")},
                      {tab.bsSkinXFormButton3, tab.bsSkinTabSheet22, QStringLiteral("recharge")}};
        for (const auto &chart : charts) {
            SCOPED_TRACE(chart.picture.toStdString());
            QueuedClick(chart.navigation);
            tab.bsSkinPageControl2->setCurrentWidget(chart.page);
            QCoreApplication::processEvents();
            ASSERT_NE(chart.page->yearList, nullptr);
            chart.page->yearList->setCurrentText(QStringLiteral("2026"));
            ASSERT_EQ(chart.page->chosenYear(), 2026);
            QueuedClick(chart.page->refreshButton);
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            QChartView &view = *chart.page->chartView;
            QChart &drawn = *view.chart();
            const QRectF plot = drawn.plotArea();
            const QRect plotInView = view.mapFromScene(drawn.mapToScene(plot)).boundingRect();
            EXPECT_TRUE(view.viewport()->rect().contains(plotInView));
            const auto marks = chartMarkRects(drawn);
            ASSERT_EQ(marks.size(), 4);
            const QList<QRectF> bars = chartBarRects(drawn);
            ASSERT_EQ(bars.size(), 12);
            for (qsizetype index = 0; index < marks.size(); ++index) {
                const auto &[text, rect] = marks[index];
                EXPECT_TRUE(plot.contains(rect)) << text.toStdString();
                for (qsizetype other = 0; other < index; ++other)
                    EXPECT_FALSE(rect.intersects(marks[other].second))
                        << text.toStdString() << " / " << marks[other].first.toStdString();
                // On the plot's background, off every bar, its own too.
                for (const QRectF &bar : bars)
                    EXPECT_FALSE(rect.intersects(bar))
                        << text.toStdString() << " over the bar of month " << bars.indexOf(bar) + 1;
            }
            const QStringList titles = unreadableAxisTitles(drawn);
            EXPECT_TRUE(titles.isEmpty()) << titles.join(u", ").toStdString();
            savePicture(view, QStringLiteral("chart_%1_%2.png").arg(chart.picture, window.name));
        }
    }
}

// The sends of each month counted on 短信管理's chart, drawn with a click on its "刷新" in
// windows as wide as screens of 1366 and 1024 px: every count reads whole inside the plot.
TEST_F(ChartPagesOnTheScreen, EverySendCountReadsWholeInsideThePlot)
{
    auto *records = m_window->findChild<TSendLogPage *>();
    ASSERT_NE(records, nullptr);
    bringForward(records->Chart1);
    m_window->setWindowState(Qt::WindowNoState);
    for (const int width : {1366, 1024}) {
        SCOPED_TRACE(width);
        m_window->resize(width, 768 - 48 - 30);
        QCoreApplication::processEvents();
        records->cboSendLogByYear->setCurrentText(QStringLiteral("2026"));
        QueuedClick(records->bsSkinButton29);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QChart &drawn = *records->chart();
        const QRectF plot = drawn.plotArea();
        QStringList counts;
        for (const ChartText &text : chartTexts(drawn)) {
            // Not the chart's title, nor an axis' label or title.
            const QPointF centre = text.rect.center();
            if (centre.y() >= plot.bottom() || centre.y() <= plot.top()
                || centre.x() <= plot.left())
                continue;
            counts << text.text;
            const QFontMetricsF metrics(drawn.font());
            EXPECT_TRUE(plot.contains(text.rect)) << text.text.toStdString();
            EXPECT_GE(text.rect.width(), metrics.horizontalAdvance(text.text) * 0.9)
                << text.text.toStdString();
        }
        EXPECT_TRUE(counts.contains(QStringLiteral("2308765"))) << counts.join(u' ').toStdString();
        savePicture(*records->Chart1, QStringLiteral("chart_sends_%1x768.png").arg(width));
    }
}

} // namespace
