// The counter on the 1366×768 screen above a desktop panel of 48 pixels, a member looked up:
// the member's recent bills and today's calls show several rows whole with the page unscrolled;
// the expiry counts and the notices below them may scroll.
#include "customers/counter_desk.h"
#include "customers/desk_grids.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/screen_room.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace {

const QString Card = QStringLiteral("HY20261215000001");
const QString MemberName = QStringLiteral("钱多多");
const QString Mobile = QStringLiteral("13800138000");
constexpr int Bills = 8;
constexpr int Calls = 6;

// The rows of `grid` drawn whole where the shopkeeper sees them: within the grid's viewport,
// within the page's scroll area as it is scrolled now, and on the screen's available area.
int wholeRowsInView(const QTableView &grid, const QScrollArea &page, const QRect &screenArea)
{
    int whole = 0;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QRect inGrid(0, grid.rowViewportPosition(row), grid.viewport()->width(),
                           grid.rowHeight(row));
        const QRect onPage(grid.viewport()->mapTo(page.viewport(), inGrid.topLeft()),
                           inGrid.size());
        const QRect onScreen(grid.viewport()->mapToGlobal(inGrid.topLeft()), inGrid.size());
        if (grid.viewport()->rect().contains(inGrid) && page.viewport()->rect().contains(onPage)
            && screenArea.contains(onScreen))
            ++whole;
    }
    return whole;
}

// The main window under a desktop panel, a member with more bills and calls of today than
// either list can show.
class CounterListsOnTheScreen : public SmallScreenTest {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 14), QTime(16, 45, 12)));
        const QSqlDatabase database = m_module->connClient.database();
        const qint64 member = InsertRow(database, QStringLiteral("Custom"),
                                        {{QStringLiteral("khmc"), MemberName},
                                         {QStringLiteral("hykh"), Card},
                                         {QStringLiteral("klx"), QStringLiteral("储值卡")},
                                         {QStringLiteral("sj"), Mobile}});
        for (int bill = 1; bill <= Bills; ++bill) {
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("hykh"), QString::number(member)},
                       {QStringLiteral("fdid"), QStringLiteral("XF2026120%1").arg(bill)},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("xfrq"),
                        QStringLiteral("2026-12-%1 10:30:00").arg(bill, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("xfje"), MoneyValue(Money::parse(u"128.5"))},
                       {QStringLiteral("dzhje"), MoneyValue(Money::parse(u"128.5"))}});
        }
        for (int call = 1; call <= Calls; ++call) {
            InsertRow(database, QStringLiteral("ldxx"),
                      {{QStringLiteral("phone"), Mobile},
                       {QStringLiteral("ldxm"), MemberName},
                       {QStringLiteral("ztype"), QStringLiteral("已接")},
                       {QStringLiteral("qy"), QStringLiteral("广东省深圳市")},
                       {QStringLiteral("ctime"),
                        QStringLiteral("2026-12-14 %1:05:00").arg(8 + call, 2, 10,
                                                                  QLatin1Char('0'))}});
        }
    }

    // The card number typed into the counter's box and entered, as the shopkeeper does.
    void lookUpTheMember(TCounterDesk &desk)
    {
        desk.bsSkinEdit1->setFocus();
        QueuedTyping(desk.bsSkinEdit1, Card);
        QueuedKey(desk.bsSkinEdit1, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(desk.khmc->text(), MemberName);
    }
};

TEST_F(CounterListsOnTheScreen, TheMembersBillsAndCallsShowSeveralRowsUnscrolled)
{
    QWidget *counter = m_window->page(QStringLiteral("bsSkinTabSheet1"));
    ASSERT_EQ(m_window->bsSkinPageControl1->currentWidget(), counter);
    auto *desk = m_window->findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    auto *page = counter->findChild<QScrollArea *>(QStringLiteral("bsSkinTabSheet1Scroller"));
    ASSERT_NE(page, nullptr);
    lookUpTheMember(*desk);
    QTableView &bills = *desk->grids->bsSkinDBGrid1;
    QTableView &calls = *desk->grids->bsSkinDBGrid2;
    ASSERT_EQ(bills.model()->rowCount(), Bills);
    ASSERT_EQ(calls.model()->rowCount(), Calls);

    // The whole room the panel leaves, as a window manager that draws no title bar on a
    // maximised window gives it, and that room less a title bar and borders.
    const struct {
        const char *window;
        QSize size;
    } windows[] = {{"maximised", screenArea().size()},
                   {"under_a_title_bar", RoomOnScreen(*m_window)}};
    for (const auto &window : windows) {
        SCOPED_TRACE(window.window);
        m_window->setWindowState(Qt::WindowNoState);
        m_window->setGeometry(QRect(screenArea().topLeft(), window.size));
        QCoreApplication::processEvents();
        EXPECT_EQ(page->verticalScrollBar()->value(), 0);
        EXPECT_GE(wholeRowsInView(bills, *page, screenArea()), 5);
        EXPECT_GE(wholeRowsInView(calls, *page, screenArea()), 3);
        savePicture(*m_window,
                    QStringLiteral("counter_lists_%1.png").arg(QLatin1String(window.window)));
    }
    // What lies below the lists stays within reach, a scroll away.
    const QStringList unreachable = unreachableButtons(*counter);
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
}

} // namespace
