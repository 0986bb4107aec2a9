// 会员管理 with a shop's card balances, in a window as wide as a 1024×768 screen and on the
// 1366×768 one above a 48-pixel desktop panel: a click on a group shows its card totals, and the
// page still fits its window.
#include "customers/member_page.h"
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>
#include <QTreeWidget>

namespace {

const QString ShownCardNumber = QStringLiteral("HY20261215000001");

class MemberPageOnTheScreen : public SmallScreenTest {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    // Members of the default group with balances that add up to eight-digit totals.
    void prepareData() override
    {
        const QVariant group =
            scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                   {QStringLiteral("默认分组")});
        QSqlDatabase database = m_module->connClient.database();
        ASSERT_TRUE(database.transaction());
        const char16_t *kinds[] = {u"储值卡", u"计次卡", u"折扣卡"};
        for (int number = 1; number <= 60; ++number) {
            InsertRow(database, QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QStringLiteral("欧阳慕容%1").arg(number)},
                       {QStringLiteral("hykh"), QStringLiteral("HY2026121500%1")
                                                    .arg(number, 4, 10, QLatin1Char('0'))},
                       {QStringLiteral("sj"), QStringLiteral("1390013%1")
                                                  .arg(number, 4, 10, QLatin1Char('0'))},
                       {QStringLiteral("lid"), group},
                       {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
                       {QStringLiteral("klx"), QString::fromUtf16(kinds[number % 3])},
                       {QStringLiteral("knje"), MoneyValue(Money::parse(u"747150.99"))}});
        }
        ASSERT_TRUE(database.commit());
    }
};

// What of `widget` lies outside `window`'s rectangle or is hidden by what is around it.
bool memberPagePartWhole(QWidget &widget)
{
    const QRect inWindow(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return widget.window()->rect().contains(inWindow)
           && widget.visibleRegion().boundingRect() == widget.rect();
}

// In windows as wide as screens of 1366, 1280 and 1024 px: after a click on
// 默认分组 its totals read whole on wrapped lines, the page is no wider than its view, every
// button and the grid's vertical scroll bar are in the window, and a card number fits the
// search box.
TEST_F(MemberPageOnTheScreen, AGroupsTotalsWrapAndThePageKeepsItsButtonsInTheWindow)
{
    QWidget &sheet = *m_window->page(QStringLiteral("bsSkinTabSheet4"));
    bringForward(&sheet);
    TMemberPage &page = *MemberPageOf(*m_window);
    auto *scroller = sheet.findChild<QScrollArea *>(QStringLiteral("bsSkinTabSheet4Scroller"));
    ASSERT_NE(scroller, nullptr);
    auto *search = sheet.findChild<QLineEdit *>(QStringLiteral("edtSearcClientValue"));
    ASSERT_NE(search, nullptr);
    QTreeWidgetItem *group = page.tvClientType->findItems(
        QStringLiteral("默认分组"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(group, nullptr);
    const QString totals = QStringLiteral("共有 61 个会员。    合计：44829059.4    "
                                          "计次卡：14943019.8    储值卡：14943019.8    "
                                          "其他：14943019.8");
    // Screens less a 48-pixel desktop panel; windows less their title bar.
    const int titleBar = 30;
    const struct {
        int width;
        int height;
        QString picture;
    } windows[] = {{1366, 768 - 48, QStringLiteral("member_page_1366x768.png")},
                   {1280, 720 - 48, QStringLiteral("member_page_1280x720.png")},
                   {1024, 768 - 48, QStringLiteral("member_page_1024x768.png")}};
    m_window->setWindowState(Qt::WindowNoState);
    for (const auto &window : windows) {
        SCOPED_TRACE(window.width);
        m_window->resize(window.width, window.height - titleBar);
        QCoreApplication::processEvents();
        ASSERT_LE(m_window->width(), window.width);
        QTreeWidget &tree = *page.tvClientType;
        tree.scrollToItem(group);
        QueuedMouseClick(tree.viewport(), tree.visualItemRect(group).center());
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        ASSERT_EQ(page.lblClientCount->text().toStdString(), totals.toStdString());

        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
        const QWidget &content = *scroller->widget();
        EXPECT_LE(content.width(), scroller->viewport()->width());
        // The totals' lines all shown, within the page.
        QLabel &count = *page.lblClientCount;
        EXPECT_GE(count.height(), count.heightForWidth(count.width()));
        EXPECT_TRUE(memberPagePartWhole(count));
        ASSERT_NE(sheet.findChild<QPushButton *>(QStringLiteral("btnMemberStatistics")), nullptr);
        for (QPushButton *button : sheet.findChildren<QPushButton *>()) {
            if (button->isVisible()) {
                EXPECT_TRUE(memberPagePartWhole(*button)) << button->text().toStdString();
            }
        }
        QScrollBar &rows = *page.qryClientType->verticalScrollBar();
        ASSERT_TRUE(rows.isVisible());
        EXPECT_TRUE(memberPagePartWhole(rows));
        EXPECT_GE(search->width(), search->fontMetrics().horizontalAdvance(ShownCardNumber) + 8);
        EXPECT_TRUE(memberPagePartWhole(*search));
        savePicture(*m_window, window.picture);
    }
}

} // namespace
