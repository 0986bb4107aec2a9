/*
 * Tests the statistics area's chart pictures, the goods-analysis rights and the bill export, on a
 * main window that also carries the SMS page and its send records. The fixture attaches the three
 * areas and fixes a year that the year lists offer. inMarch builds March times in that year,
 * logCount counts exact syslog lines, and drawYear picks the year and presses refresh. Rows are
 * seeded before the window starts, and the session is marked started so that rights are checked.
 * Each save is answered by a file name queued on m_dialogs before the click.
 */
#include "app/TFmMain.h"
#include "core/session.h"
#include "data/sql_statement.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/send_records/send_records_area.h"
#include "messaging/sms_page/sms_area.h"
#include "platform/vcl/clock.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/xlsx_contents.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImageReader>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

// The main window with the statistics tab and the SMS send records.
class StatisticsPicturesAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        AttachStatisticsArea();
        AttachSmsArea();
        AttachSendRecordsArea();
        // A year the charts' year lists offer.
        m_year = 2023;
    }

    // inMarch("02 09:00:00") gives 2023-03-02 09:00:00, using the year set in SetUp.
    QString inMarch(const char *time) const
    {
        return QStringLiteral("%1-03-%2").arg(m_year).arg(QString::fromLatin1(time));
    }

    qint64 logCount(const QString &line)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"), {line});
    }

    // The year chosen in a chart's year list, then "刷新".
    void drawYear(QComboBox *years, QAbstractButton *refresh)
    {
        years->setCurrentText(QString::number(m_year));
        QueuedClick(refresh);
    }

    int m_year = 0;
};

TEST_F(StatisticsPicturesAreaTest, EachChartIsSavedAsTheBitmapDrawnOnWhite)
{
    QSqlDatabase database = m_module->connClient.database();
    // One consumption, one recharge and one send-log row, each in March, so every chart has a
    // positive bar at index 2.
    InsertRow(database, u"xfxx"_qs,
              {{u"fdid"_qs, u"A"_qs}, {u"xfrq"_qs, inMarch("02 09:00:00")},
               {u"xffs"_qs, u"普通消费"_qs}, {u"jetype"_qs, u"现金支付"_qs},
               {u"xfje"_qs, 1250000}, {u"xjje"_qs, 1250000}});
    InsertRow(database, u"hycz"_qs,
              {{u"hyid"_qs, u"3"_qs}, {u"khrq"_qs, inMarch("05 10:00:00")},
               {u"czlx"_qs, u"手动-充值"_qs}, {u"czje"_qs, 500000}, {u"sjje"_qs, 500000}});
    m_module->ExecSql(u"INSERT INTO sendlog (type, sendtime, oknum) VALUES ('t', ?, 40)"_qs,
                      {inMarch("10 10:00:00")});
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1200, 800); });
    Session.SessionStarted = true;
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    auto *logs = m_window->findChild<TSendLogPage *>();
    ASSERT_TRUE(logs);
    ASSERT_TRUE(logs->bsSkinButton108);
    EXPECT_EQ(logs->bsSkinButton108->text(), u"保存统计"_qs);
    // Beside the chart, on the statistics sheet.
    EXPECT_TRUE(logs->pcSendStat->widget(1)->isAncestorOf(logs->bsSkinButton108));

    const auto showStatistics = [this, &tab](QWidget *page) {
        Services().ShowPage(MainWindowPage::Statistics);
        tab.showPages({page}, true);
        tab.bsSkinPageControl2->setCurrentWidget(page);
    };
    // Each row holds the name typed into the save dialog, the steps that draw the chart, its view
    // and save button, the default name the dialog must offer, and the syslog line expected, or
    // null for none.
    const struct {
        const char *file;
        std::function<void()> draw;
        QChartView *chart;
        QAbstractButton *save;
        const char16_t *defaultName;
        const char16_t *logLine;
    } charts[] = {
        {"sales.jpg",
         [&] {
             showStatistics(tab.bsSkinTabSheet21);
             drawYear(tab.bsSkinTabSheet21->yearList, tab.bsSkinTabSheet21->refreshButton);
         },
         tab.bsSkinTabSheet21->chartView, tab.bsSkinTabSheet21->saveButton, u"商品销售统计",
         u"保存会员消费统计。"},
        {"recharges",
         [&] {
             showStatistics(tab.bsSkinTabSheet22);
             drawYear(tab.bsSkinTabSheet22->yearList, tab.bsSkinTabSheet22->refreshButton);
         },
         tab.bsSkinTabSheet22->chartView, tab.bsSkinTabSheet22->saveButton, u"会员充值统计",
         nullptr},
        {"sms.jpg",
         [&] {
             Services().ShowPage(MainWindowPage::Sms);
             // The send-records page is reached through bsSkinXFormButton4, and its chart lives on
             // the second tab of pcSendStat.
             QueuedClick(m_window->findChild<QPushButton *>(u"bsSkinXFormButton4"_qs));
             logs->pcSendStat->setCurrentIndex(1);
             drawYear(logs->cboSendLogByYear, logs->bsSkinButton29);
         },
         logs->Chart1, logs->bsSkinButton108, u"短信发送统计", nullptr},
    };
    for (const auto &chart : charts) {
        SCOPED_TRACE(chart.file);
        chart.draw();
        QCoreApplication::processEvents();
        const qint64 logsBefore = scalar(u"SELECT COUNT(*) FROM syslog"_qs);
        const QString chosen = homePath(QString::fromLatin1(chart.file));
        m_dialogs.queueFileName(chosen);
        QueuedClick(chart.save);
        EXPECT_EQ(m_dialogs.saveDialogs().last(),
                  u"图片保存/"_qs + QString::fromUtf16(chart.defaultName) + u"/*.jpg"_qs);
        // The name typed is not the file written: .jpeg is appended, so sales.jpg is saved as
        // sales.jpg.jpeg and recharges as recharges.jpeg. Its content is BMP, which is why the
        // reader decides the format by content rather than by suffix.
        EXPECT_FALSE(QFile::exists(chosen));

        QImageReader reader(chosen + u".jpeg"_qs);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        picture.save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/chart_picture_%1.png")
                         .arg(QString::fromLatin1(chart.file)));
        // The picture has the view's size and every corner is white, so the chart is painted on a
        // white ground.
        EXPECT_EQ(picture.size(), chart.chart->size());
        for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, 0),
                                    QPoint(0, picture.height() - 1),
                                    QPoint(picture.width() - 1, picture.height() - 1)})
            EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();

        // March's bar, low in it (clear of any label), in the series' colour.
        QChart &drawn = *chart.chart->chart();
        ASSERT_EQ(drawn.series().size(), 1);
        auto *series = qobject_cast<QBarSeries *>(drawn.series().first());
        ASSERT_TRUE(series);
        QBarSet *bars = series->barSets().first();
        ASSERT_GT(bars->at(2), 0.0);
        // A point at March (x = 2) and at a fifth of its value sits low inside the bar; mapped
        // from chart to scene to view coordinates, its pixel must have the bar set's colour.
        const QPoint inBar = chart.chart->mapFromScene(
            drawn.mapToPosition(QPointF(2, bars->at(2) * 0.2), series));
        EXPECT_EQ(picture.pixelColor(inBar), bars->color());

        // Only the sales chart logs a line, exactly one; the other two add none.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM syslog"_qs) - logsBefore, chart.logLine ? 1 : 0);
        if (chart.logLine) {
            EXPECT_EQ(logCount(QString::fromUtf16(chart.logLine)), 1);
        }
    }
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/sms_chart_page.png"));

    // A picture that cannot be written says so and is not logged; the right comes first.
    m_dialogs.queueFileName(homePath(u"无此目录/sales"_qs));
    // A folder that does not exist makes the write fail: the message starts with the failure text,
    // and the sales log count stays at 1.
    QueuedClick(tab.bsSkinTabSheet21->saveButton);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"图片保存失败："_qs))
        << m_dialogs.lastText().toStdString();
    EXPECT_EQ(logCount(u"保存会员消费统计。"_qs), 1);
    Session.OperatorRights[static_cast<std::size_t>(Right::ConsumptionStatistics)] = false;
    // With the right removed, the refusal appears and no new save dialog is recorded.
    const qsizetype dialogs = m_dialogs.saveDialogs().size();
    QueuedClick(tab.bsSkinTabSheet21->saveButton);
    EXPECT_EQ(m_dialogs.lastText(), u"您没有权限查看商品消费统计，请联系管理。"_qs);
    EXPECT_EQ(m_dialogs.saveDialogs().size(), dialogs);
}

// Seeds one bill of today with isqk set and one goods line. Without the consumption right, both
// goods-list buttons must refuse with caption 提示, open no save dialog and log no export; with
// every right back, the bill grid is exported.
TEST_F(StatisticsPicturesAreaTest, TheGoodsListsAskForTheirRightAndTheBillGridIsExported)
{
    QSqlDatabase database = m_module->connClient.database();
    const QString today = vcl::Today().toString(u"yyyy-MM-dd"_qs);
    InsertRow(database, u"xfxx"_qs,
              {{u"fdid"_qs, u"A"_qs}, {u"xfrq"_qs, today + u" 09:00:00"_qs},
               {u"xfje"_qs, 125000}, {u"isqk"_qs, 1}});
    InsertRow(database, u"xfsp"_qs,
              {{u"xfid"_qs, u"A"_qs}, {u"sj"_qs, today + u" 09:00:00"_qs}, {u"spmc"_qs, u"可乐"_qs},
               {u"spid"_qs, u"1"_qs}, {u"sl"_qs, 10000}, {u"hjje"_qs, 125000}});
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1200, 800); });
    Session.SessionStarted = true;
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    Services().ShowPage(MainWindowPage::Statistics);
    TGoodsAnalysisPage &analysis = *tab.bsSkinTabSheet23;
    QueuedClick(analysis.bsSkinButton90);

    Session.OperatorRights[static_cast<std::size_t>(Right::ConsumptionStatistics)] = false;
    for (QPushButton *button : {analysis.bsSkinButton109, analysis.bsSkinButton110}) {
        m_dialogs.clear();
        QueuedClick(button);
        EXPECT_EQ(m_dialogs.lastText(), u"您没有权限查看商品消费统计，请联系管理。"_qs);
        EXPECT_EQ(m_dialogs.lastCaption(), u"提示"_qs);
    }
    EXPECT_TRUE(m_dialogs.saveDialogs().isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM syslog WHERE cznr LIKE '导出商品%'"_qs), 0);

    Session.OperatorRights.fill(true);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    QueuedClick(bills.bsSkinButton81);
    const QString path = homePath(u"bills"_qs);
    m_dialogs.queueFileName(path);
    // Triggered through a queued call, so the action runs inside processEvents and takes the file
    // name queued just above.
    QMetaObject::invokeMethod(bills.N112, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    const std::optional<XlsxContents> book = ReadXlsx(path + u".xlsx"_qs);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), QStringList{u"会员消费统计"_qs});
    // Two rows, the bill being the second; its first two cells are its id and its isqk of 1
    // written as True.
    ASSERT_EQ(book->rows().size(), 2);
    EXPECT_EQ(book->rows()[1].mid(0, 2), (QStringList{u"A"_qs, u"True"_qs}));
    EXPECT_EQ(logCount(u"导出会员消费统计。"_qs), 1);
}

} // namespace
