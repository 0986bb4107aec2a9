// Lists sorted by a click on a title, on the 1366×768 screen above a 48-pixel desktop panel,
// with more rows than one read brings: the rows the shopkeeper selected stay selected, the
// current one stays current and in view wherever the sort puts it, and the bill lines below
// the bills are those of the highlighted bill.
#include "customers/member_page.h"
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/counter_sale_fixture.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

#include <functional>
#include <set>

namespace {

// More than the 255 rows a query model reads at first.
constexpr int ListedRows = 300;

// The grid's column under `title`; -1 when none is.
int listColumnUnder(const QTableView &grid, const QString &title)
{
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (!grid.isColumnHidden(column)
            && grid.model()->headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

// The turns of the event loop a page takes to fill its list once shown.
void letThePageFill()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// A click on the title of `column`, scrolled into view first.
void clickListTitle(QTableView &grid, int column)
{
    grid.scrollTo(grid.model()->index(grid.rowAt(0), column));
    QCoreApplication::processEvents();
    QHeaderView &header = *grid.horizontalHeader();
    QueuedMouseClick(header.viewport(), QPoint(header.sectionViewportPosition(column)
                                                   + header.sectionSize(column) / 2,
                                               header.height() / 2));
    letThePageFill();
}

void clickListRow(QTableView &grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QModelIndex cell = grid.model()->index(row, grid.horizontalHeader()->logicalIndexAt(1));
    grid.scrollTo(cell);
    QueuedMouseClick(grid.viewport(), grid.visualRect(cell).center(), modifiers);
}

bool listRowInView(const QTableView &grid, int row)
{
    const QRect shown = grid.visualRect(grid.model()->index(row, grid.currentIndex().column()));
    return shown.top() >= 0 && shown.bottom() < grid.viewport()->height();
}

class SortedListsOnTheScreen : public CounterSaleOnTheScreen {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    // Members, goods and today's bills listed by number; the later a row is listed, the earlier
    // a sort by name or amount puts it.
    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(18, 0, 0)));
        QSqlDatabase database = m_module->connClient.database();
        ASSERT_TRUE(database.transaction());
        for (int number = 1; number <= ListedRows; ++number) {
            const QString later = QString::number(1000 - number);
            InsertRow(database, QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QStringLiteral("欧阳慕容") + later},
                       {QStringLiteral("hykh"), QStringLiteral("HY2026121500%1").arg(number, 4, 10,
                                                                                QLatin1Char('0'))},
                       {QStringLiteral("lid"), 1},
                       {QStringLiteral("gsmc"),
                        QStringLiteral("深圳市宝安区福永街道华南国际电子商贸有限公司") + later},
                       {QStringLiteral("hyjf"), 1234567}});
            InsertRow(database, QStringLiteral("spxx"),
                      {{QStringLiteral("spmc"), QStringLiteral("高端定制会员礼品套装特级红茶礼盒") + later},
                       {QStringLiteral("txm"), QStringLiteral("6901234%1").arg(number, 6, 10,
                                                                            QLatin1Char('0'))},
                       {QStringLiteral("dj"), MoneyValue(Money::parse(u"8888.88"))},
                       {QStringLiteral("sl"), 5}});
            const QString bill = billNumber(number);
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("fdid"), bill},
                       {QStringLiteral("czy"), QStringLiteral("欧阳慕容") + later},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("xfrq"), QStringLiteral("2026-12-15 09:30:12")},
                       {QStringLiteral("xfje"),
                        MoneyValue(Money::parse(QStringLiteral("%1.99").arg(1000000 - number)))},
                       {QStringLiteral("xjje"), MoneyValue(Money::parse(u"0"))}});
            // One to three lines a bill.
            for (int line = 0; line <= number % 3; ++line) {
                InsertRow(database, QStringLiteral("xfsp"),
                          {{QStringLiteral("xfid"), bill},
                           {QStringLiteral("spmc"),
                            QStringLiteral("高端定制会员礼品套装特级红茶礼盒") + later},
                           {QStringLiteral("sl"), 1},
                           {QStringLiteral("sj"), QStringLiteral("2026-12-15 09:30:12")}});
            }
        }
        ASSERT_TRUE(database.commit());
    }

    static QString billNumber(int number)
    {
        return QStringLiteral("XF20261215%1").arg(number, 6, 10, QLatin1Char('0'));
    }

    QTableView &billsAfterQuery()
    {
        showPage("bsSkinTabSheet5");
        TStatisticsTab &tab = *StatisticsTabOf(*m_window);
        QueuedClick(tab.bsSkinXFormButton8);
        QueuedClick(tab.bsSkinTabSheet9->bsSkinButton81);
        return *tab.bsSkinTabSheet9->bsSkinDBGrid6;
    }

    // The bills' numbers of the lines the line grid shows.
    QStringList shownLineBills()
    {
        TDataset &lines = m_module->spxfshowXJ;
        QStringList bills;
        if (!lines.active())
            return bills;
        for (int row = 0; row < lines.recordCount(); ++row)
            bills << lines.text(row, QStringLiteral("xfid"));
        return bills;
    }

    // What the line grid should show for the bill: its number on each of its lines.
    QStringList linesOfBill(const QString &bill)
    {
        return QStringList(scalar(QStringLiteral("SELECT COUNT(*) FROM xfsp WHERE xfid = ?"),
                                  {bill}),
                           bill);
    }
};

// Two rows selected with a click and a Ctrl+click, then a title clicked twice (one order, then
// the other): after each sort both are selected, the second is current and in view; one of
// the two orders puts them among the rows read after the first ones. In the bills, the line
// grid shows the highlighted bill's lines, after a sort and after the Up key.
TEST_F(SortedListsOnTheScreen, ASortKeepsTheSelectedRowsAndTheLinesFollowTheHighlightedBill)
{
    const struct {
        const char *list;
        std::function<QTableView &()> open;
        QString title;
        TDataset &rows;
        bool billsWithLines;
        QString picture;
    } cases[] = {
        {"members",
         [this]() -> QTableView & {
             showPage("bsSkinTabSheet4");
             letThePageFill();
             return *MemberPageOf(*m_window)->qryClientType;
         },
         QStringLiteral("姓名"), m_module->qryClient, false, QStringLiteral("members_sorted.png")},
        {"goods",
         [this]() -> QTableView & {
             showPage("bsSkinTabSheet7");
             letThePageFill();
             return *GoodsPageOf(*m_window)->bsSkinDBGrid3;
         },
         QStringLiteral("商品名称"), m_module->spADOQuery, false,
         QStringLiteral("goods_sorted.png")},
        {"bills", [this]() -> QTableView & { return billsAfterQuery(); },
         QStringLiteral("消费金额"), m_module->spxfshowADOQuery, true,
         QStringLiteral("bills_sorted.png")},
    };
    for (const auto &list : cases) {
        SCOPED_TRACE(list.list);
        QTableView &grid = list.open();
        ASSERT_TRUE(grid.isVisible());
        ASSERT_GE(grid.model()->rowCount(), 3);
        const auto keyOf = [&list](int row) {
            return list.rows.text(row, QStringLiteral("ID"));
        };
        clickListRow(grid, 0);
        clickListRow(grid, 2, Qt::ControlModifier);
        const std::set<QString> selected{keyOf(0), keyOf(2)};
        const QString current = keyOf(2);
        ASSERT_EQ(grid.currentIndex().row(), 2);
        const int title = listColumnUnder(grid, list.title);
        ASSERT_GE(title, 0);
        int farthest = 0;
        for (int sort = 0; sort < 2; ++sort) {
            SCOPED_TRACE(sort);
            clickListTitle(grid, title);
            std::set<QString> stillSelected;
            for (const QModelIndex &row : grid.selectionModel()->selectedRows())
                stillSelected.insert(keyOf(row.row()));
            EXPECT_EQ(stillSelected, selected);
            const int currentRow = grid.currentIndex().row();
            ASSERT_GE(currentRow, 0);
            EXPECT_EQ(keyOf(currentRow), current);
            EXPECT_TRUE(listRowInView(grid, currentRow)) << currentRow;
            farthest = std::max(farthest, currentRow);
            if (list.billsWithLines) {
                const QString bill = list.rows.text(currentRow, QStringLiteral("fdid"));
                EXPECT_EQ(shownLineBills(), linesOfBill(bill));
            }
        }
        EXPECT_GE(farthest, ListedRows - 3);
        savePicture(*m_window, list.picture);
        if (list.billsWithLines) {
            // Another bill highlighted by the keyboard brings its own lines.
            grid.setFocus();
            QueuedKey(&grid, Qt::Key_Up);
            const int next = grid.currentIndex().row();
            ASSERT_GE(next, 0);
            EXPECT_EQ(shownLineBills(),
                      linesOfBill(list.rows.text(next, QStringLiteral("fdid"))));
        }
    }
}

} // namespace
