/*
 * Checks the statistics bills page grid. Three bills are inserted, two of them unpaid, and the
 * page lists them. One unpaid bill is then collected through a confirmed button click. The test
 * compares what the grid's RecentBillsDelegate would produce for chosen cells against expected
 * text and colours. The fixture's helpers add a bill row, click a grid row through the event loop,
 * and rebuild the delegate's style option, so colours are read without inspecting pixels.
 */
#include "core/main_window_services.h"
#include "customers/recent_bills_delegate.h"
#include "data/sql_statement.h"
#include "platform/vcl/clock.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class ConsumptionListsAreaTest : public MainWindowFixture {
protected:
    // Inserts one xfxx row with fixed amounts. time is a QDateTime format pattern applied to
    // vcl::Now(), so "yyyy-MM-dd 08:00:00" yields today's date at 08:00. unpaid becomes isqk 1 or
    // 0, and the result is whatever InsertRow returns.
    qint64 addBill(const char *number, const char *time, bool unpaid, const QString &remark)
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"),
                         {{QStringLiteral("fdid"), QString::fromLatin1(number)},
                          {QStringLiteral("xfrq"), vcl::Now().toString(QString::fromLatin1(time))},
                          {QStringLiteral("xffs"), QStringLiteral("普通消费")},
                          {QStringLiteral("jetype"), QStringLiteral("现金支付")},
                          {QStringLiteral("czy"), QStringLiteral("张三")},
                          {QStringLiteral("czy1"), QStringLiteral("店长")},
                          {QStringLiteral("xfje"), 125000},
                          {QStringLiteral("xjje"), 125000},
                          {QStringLiteral("dzhje"), 125000},
                          {QStringLiteral("isqk"), unpaid ? 1 : 0},
                          {QStringLiteral("bz"), remark}});
    }

    static void clickRow(QTableView *grid, int row)
    {
        // Aims five pixels in from the left edge, at the vertical middle of the row in viewport
        // coordinates.
        const QPoint point(5, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
        // The click is queued rather than sent at once; qWait(0) and processEvents then run it, so
        // the selection has changed by the time the method returns.
        QTimer::singleShot(0, grid, [grid, point] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // What the grid paints in a cell of a field.
    static QStyleOptionViewItem cell(QTableView *grid, int row, const char *field)
    {
        auto *delegate = qobject_cast<RecentBillsDelegate *>(grid->itemDelegate());
        EXPECT_TRUE(delegate);
        const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        // The viewport's state may carry Selected, so it is cleared and set again only for a row
        // the selection model reports as selected, as the grid does when painting.
        option.state &= ~QStyle::State_Selected;
        if (grid->selectionModel()->isRowSelected(row))
            option.state |= QStyle::State_Selected;
        if (delegate && model) {
            // The column is found by field name in the query's record; a name not in it gives -1
            // and so an invalid index.
            const int column = model->record().indexOf(QString::fromLatin1(field));
            delegate->initStyleOption(&option, model->index(row, column));
        }
        return option;
    }
};

TEST_F(ConsumptionListsAreaTest, ACollectedDebtTurnsGreenAndTheBillGridColoursEachBill)
{
    AttachStatisticsArea();
    addBill("U1", "yyyy-MM-dd 08:00:00", true, QStringLiteral("月底结"));
    addBill("U2", "yyyy-MM-dd 09:00:00", true, QString());
    addBill("P", "yyyy-MM-dd 10:00:00", false, QStringLiteral("会员自带杯"));
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1280, 760); });
    Services().ShowPage(MainWindowPage::Statistics);
    TBillsPage &bills = *StatisticsTabOf(*m_window)->bsSkinTabSheet9;
    QTableView *grid = bills.bsSkinDBGrid6;

    QueuedClick(bills.bsSkinButton16);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Only the two unpaid bills are listed. The total is two bills of 125000, shown as 25, which
    // matches the 12.5 expected further down for one bill's xjje of 125000.
    EXPECT_TRUE(bills.Label30->text().startsWith(u"今天消费单据数：2。    今天合计：25。"_qs));
    // Row 1 is U1: the remarks expected below show U2 (09:00) listed above U1 (08:00).
    clickRow(grid, 1);
    // The answer is queued before the click, so the confirmation the button raises gets Yes.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(bills.bsSkinButton162);
    // After the collection only U2 is still unpaid.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM xfxx WHERE isqk <> 0"_qs), 1);

    // Every bz cell is expected to end in these 18 spaces, and an empty remark to read "  无".
    const QString blanks(18, QLatin1Char(' '));
    const struct {
        int row;
        const char *field;
        QString text;
        QColor colour;
    } cells[] = {
        {0, "isqk", u"欠款"_qs, Qt::red},
        {0, "bz", u"  无"_qs + blanks, Qt::red},
        {0, "xjje", u"12.5"_qs, Qt::red},
        {1, "isqk", u"完成"_qs, QColor(0, 128, 0)},
        {1, "bz", u"月底结"_qs + blanks, QColor(0, 128, 0)},
    };
    for (const auto &expected : cells) {
        SCOPED_TRACE(expected.field);
        const QStyleOptionViewItem option = cell(grid, expected.row, expected.field);
        EXPECT_EQ(option.text, expected.text);
        EXPECT_EQ(option.palette.color(QPalette::Text), expected.colour);
    }
    // The collected bill is still the selected row: white and bold on green.
    const QStyleOptionViewItem selected = cell(grid, 1, "fdid");
    EXPECT_EQ(selected.palette.color(QPalette::Highlight), QColor(0, 128, 0));
    EXPECT_EQ(selected.palette.color(QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_TRUE(selected.font.bold());
    EXPECT_FALSE(cell(grid, 0, "fdid").font.bold());

    // The day's bills: the paid one selected on top, the debt red, the collected one green.
    QueuedClick(bills.bsSkinButton81);
    // The paid bill joins the list, newest first, so row 2 is U1, now collected.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(grid, 2, "isqk").text, u"完成"_qs);
    EXPECT_TRUE(bills.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/statistics_bill_colours.png")));
}

} // namespace
