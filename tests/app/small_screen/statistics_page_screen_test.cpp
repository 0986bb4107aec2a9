// 统计管理 in a window as wide as a 1024×768 screen and on the 1366×768 one, above a 48-pixel
// desktop panel, its bills listed with a shop's real values: the page fits its window, its
// commands wrap where the row has no room for them, and only a grid scrolls sideways.
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>

#include <string>

namespace {

// What stops a button of `page` from being seen whole in the window as it is, unscrolled.
QStringList statisticsButtonsNotWhole(QWidget &page)
{
    QStringList found;
    const QRect window = page.window()->rect();
    for (QAbstractButton *button : page.findChildren<QAbstractButton *>()) {
        // The tab bars' arrows and the grids' corner buttons are no commands.
        if (!button->isVisible() || qobject_cast<QTabBar *>(button->parentWidget())
            || qobject_cast<QAbstractItemView *>(button->parentWidget()))
            continue;
        const QRect inWindow(button->mapTo(page.window(), QPoint(0, 0)), button->size());
        if (!window.contains(inWindow) || button->visibleRegion().boundingRect() != button->rect())
            found << button->objectName() + u'(' + button->text() + u')';
    }
    return found;
}

class StatisticsPageOnTheScreen : public SmallScreenTest {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(18, 0, 0)));
        const QSqlDatabase database = m_module->connClient.database();
        for (int number = 1; number <= 40; ++number) {
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("fdid"),
                        QStringLiteral("XF20261215%1").arg(number, 6, 10, QLatin1Char('0'))},
                       {QStringLiteral("hykh"), QStringLiteral("HY20261215000001")},
                       {QStringLiteral("czy"), QStringLiteral("欧阳慕容雪")},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("xfrq"), QStringLiteral("2026-12-15 09:30:12")},
                       {QStringLiteral("xfje"), MoneyValue(Money::parse(u"1199999.99"))},
                       {QStringLiteral("xjje"), MoneyValue(Money::parse(u"699999.99"))},
                       {QStringLiteral("fkfs"), MoneyValue(Money::parse(u"500000"))},
                       {QStringLiteral("dzhje"), MoneyValue(Money::parse(u"1200000"))},
                       {QStringLiteral("sdjf"), MoneyValue(Money::parse(u"0.01"))},
                       {QStringLiteral("jetype"), QStringLiteral("联合支付")},
                       {QStringLiteral("czy1"), QStringLiteral("收银员一号")},
                       {QStringLiteral("bz"),
                        QStringLiteral("老顾客，每月初来买普洱茶，生日那天送一套茶具")}});
        }
    }
};

// At 1366×768 first, as the window opens, then in a window 1024 px wide: each page of the
// statistics control has no sideways scroll of its own and every button whole in view; the
// grids end within the page, the bills' summary reads whole. At 1366 the bills' commands stay
// on the filters' row.
TEST_F(StatisticsPageOnTheScreen, EachPageFitsItsWindowAndShowsEveryButtonWhole)
{
    QWidget &sheet = *m_window->page(QStringLiteral("bsSkinTabSheet5"));
    bringForward(&sheet);
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    QueuedClick(tab.bsSkinXFormButton8);
    QueuedClick(bills.bsSkinButton81);
    ASSERT_GE(bills.bsSkinDBGrid6->model()->rowCount(), 40);
    auto *scroller = sheet.findChild<QScrollArea *>(QStringLiteral("bsSkinTabSheet5Scroller"));
    ASSERT_NE(scroller, nullptr);
    const int titleBar = 30;
    // The window as it opens on the screen, then as a maximized one on the smaller screen.
    const struct {
        int width;
        bool asOpened;
        QString picture;
    } windows[] = {{1366, true, QStringLiteral("statistics_1366x768.png")},
                   {1024, false, QStringLiteral("statistics_1024x768.png")}};
    for (const auto &window : windows) {
        SCOPED_TRACE(window.width);
        if (!window.asOpened) {
            m_window->setWindowState(Qt::WindowNoState);
            m_window->resize(window.width, screenArea().height() - titleBar);
        }
        QCoreApplication::processEvents();
        ASSERT_LE(m_window->width(), window.width);
        ASSERT_GE(m_window->width(), window.width - 16);
        QTabWidget &control = *tab.bsSkinPageControl2;
        for (int index = 0; index < control.count(); ++index) {
            QWidget &page = *control.widget(index);
            SCOPED_TRACE(page.objectName().toStdString());
            const bool tabShown = control.isTabVisible(index);
            control.setTabVisible(index, true);
            control.setCurrentIndex(index);
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
            const QStringList notWhole = statisticsButtonsNotWhole(page);
            EXPECT_TRUE(notWhole.isEmpty()) << notWhole.join(u", ").toStdString();
            for (QTableView *grid : page.findChildren<QTableView *>()) {
                if (!grid->isVisible())
                    continue;
                const QRect shown(grid->mapTo(scroller->viewport(), QPoint(0, 0)), grid->size());
                EXPECT_LE(shown.right(), scroller->viewport()->rect().right())
                    << grid->objectName().toStdString();
            }
            control.setTabVisible(index, tabShown);
        }
        control.setCurrentWidget(&bills);
        QCoreApplication::processEvents();
        // The summary's lines, wrapped where the window is narrow, all in view.
        const QLabel &summary = *bills.Label30;
        EXPECT_GE(summary.height(), summary.heightForWidth(summary.width()));
        if (window.width == 1366) {
            const int filtersRow =
                bills.bsSkinButton81->mapTo(&bills, bills.bsSkinButton81->rect().center()).y();
            for (QPushButton *command : bills.commandBar->findChildren<QPushButton *>())
                EXPECT_EQ(command->mapTo(&bills, command->rect().center()).y(), filtersRow)
                    << command->text().toStdString();
        }
        savePicture(*m_window, window.picture);
    }
}

} // namespace
