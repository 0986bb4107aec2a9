// The bill grids on the 1366×768 screen after a sale through the counter's checkout: the bill a
// click selects is drawn bold, and its time and amounts are drawn whole all the same.
#include "platform/vcl/date_time_columns.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/counter_sale_fixture.h"
#include "tests/support/cut_grid_texts.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

bool isTimeOrAmount(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return IsDateTimeText(text) || amount.match(text).hasMatch();
}

// The times and amounts the grid draws cut, or wrapped onto another line; its first row, drawn
// bold, is the selected one.
QStringList cutTimesAndAmounts(QTableView &grid)
{
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0));
    return CutGridTexts(grid, isTimeOrAmount);
}

// The counter's sale of the goods to the member, on 2026-12-14.
class BillGridsOnTheScreen : public CounterSaleOnTheScreen {
protected:
    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 14), QTime(10, 45, 12)));
        addMemberAndGoods();
    }
};

TEST_F(BillGridsOnTheScreen, TheCountersRecentBillsShowTheSelectedBillWhole)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    lookUpTheMember(desk);
    sellToTheMember(desk);
    lookUpTheMember(desk);
    auto *grid = m_window->findChild<QTableView *>(QStringLiteral("bsSkinDBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->model()->rowCount(), 1);
    ClickFirstRow(*grid);

    const QStringList cut = cutTimesAndAmounts(*grid);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(*grid, QStringLiteral("counter_recent_bills.png"));
}

TEST_F(BillGridsOnTheScreen, TheSalesListShowsTheSelectedBillWhole)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    lookUpTheMember(desk);
    sellToTheMember(desk);
    showPage("bsSkinTabSheet5");
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    QueuedClick(tab.bsSkinXFormButton8);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    ASSERT_EQ(tab.bsSkinPageControl2->currentWidget(), &bills);
    QueuedClick(bills.bsSkinButton81);
    QTableView &grid = *bills.bsSkinDBGrid6;
    ASSERT_TRUE(grid.isVisible());
    ASSERT_EQ(grid.model()->rowCount(), 1);
    ClickFirstRow(grid);

    const QStringList cut = cutTimesAndAmounts(grid);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(grid, QStringLiteral("sales_list_selected_bill.png"));
}

} // namespace
