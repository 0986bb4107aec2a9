/*
 * Checks the bills page of the statistics ledger: listing and collecting debts, sorting bills by
 * their cash part, and listing discounted goods lines from its popup menu. Bills and lines are
 * inserted through the fixture's addBill and addLine. The page is driven by clicks, mouse
 * selections and menu triggers. Results are read from grid columns, the summary label and the
 * dialogs m_dialogs recorded.
 */
#include "sales/statistics/ledger_page.h"
#include "tests/sales/statistics_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The debts, the bills by their cash part and the discounted lines of the bills page.
class ConsumptionListsTest : public StatisticsFixture {
protected:
    // A menu item chosen as a click on it arrives.
    static void choose(QAction *item)
    {
        // Triggered from a queued call and the loop run, so the handler runs from the event loop,
        // as a chosen menu item's does, and has finished on return.
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    qint64 onAccount(const QString &number)
    {
        // Reads the stored isqk of one bill by fdid, the flag collecting clears.
        return scalar(QStringLiteral("SELECT isqk FROM xfxx WHERE fdid = ?"), {number});
    }

    // The fdid column of the bills grid, in shown order.
    QStringList listed() { return column(bills().bsSkinDBGrid6, QStringLiteral("fdid")); }
};

TEST_F(ConsumptionListsTest, DebtsOfEveryDateAreListedCollectedOnceAndReturnedBillsRefused)
{
    // E, A and D owe and P does not; R owes but is a refund bill, and D is months older, to show
    // debts of any date are listed.
    addBill(u"E"_qs, "2026-03-18 09:00:00", {{u"isqk"_qs, 1}});
    addBill(u"P"_qs, "2026-03-18 08:00:00");
    addBill(u"R"_qs, "2026-03-12 10:00:00",
            {{u"isqk"_qs, 1}, {u"jetype"_qs, u" 消单退款"_qs}, {u"xfje"_qs, 0}});
    addBill(u"A"_qs, "2026-03-10 10:00:00",
            {{u"isqk"_qs, 1}, {u"xfje"_qs, 200000}, {u"xjje"_qs, 200000}});
    addBill(u"D"_qs, "2025-12-01 10:00:00",
            {{u"isqk"_qs, 1}, {u"xffs"_qs, u"计次卡"_qs}, {u"xfje"_qs, 0}, {u"xjje"_qs, 0},
             {u"dzhje"_qs, 30000}});
    m_page.show();
    m_tab->bsSkinPageControl2->setCurrentWidget(m_tab->bsSkinTabSheet13);

    // Listing debts gives E, A, D, newest first, leaves out P and R, and switches to the bills
    // tab.
    click(bills().bsSkinButton16);
    EXPECT_EQ(listed(), (QStringList{u"E"_qs, u"A"_qs, u"D"_qs}));
    EXPECT_EQ(m_tab->bsSkinPageControl2->currentWidget(), &bills());
    EXPECT_EQ(bills().Label30->text(),
              u"今天消费单据数：3。    今天合计：30。 现金金额为：30  储值卡金额为：0。  "
              u"合计消费次数：3。  合计退款金额：0"_qs);

    // Two rows selected, or No: nothing changes.
    mouseOn(bills().bsSkinDBGrid6, 0);
    mouseOn(bills().bsSkinDBGrid6, 1, false, Qt::ControlModifier);
    click(bills().bsSkinButton162);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    mouseOn(bills().bsSkinDBGrid6, 1);
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(bills().bsSkinButton162);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.lastText(), u"确定单据欠款，已经收款了吗？ "_qs);
    EXPECT_EQ(m_dialogs.lastCaption(), u"询问"_qs);
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Question);
    EXPECT_EQ(onAccount(u"A"_qs), 1);

    // Yes: A is paid and stays listed, settled, until the debts are listed again.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // Yes clears isqk on A; the grid keeps A, now shown settled, and the current row stays on it.
    click(bills().bsSkinButton162);
    EXPECT_EQ(onAccount(u"A"_qs), 0);
    EXPECT_EQ(onAccount(u"E"_qs), 1);
    EXPECT_EQ(listed(), (QStringList{u"E"_qs, u"A"_qs, u"D"_qs}));
    EXPECT_EQ(column(bills().bsSkinDBGrid6, u"isqk"_qs), (QStringList{u"True"_qs, u"False"_qs, u"True"_qs}));
    EXPECT_EQ(bills().bsSkinDBGrid6->currentIndex().row(), 1);

    // A second collection of A, a returned bill on account, and a debt collected at another
    // till meanwhile are all refused.
    const QString refusal = u"该单据未欠款，不能收款！。"_qs;
    // With Yes as the default answer, any question would be answered, so one dialog means A is
    // refused before asking.
    m_dialogs.clear();
    m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
    click(bills().bsSkinButton162);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.lastText(), refusal);
    EXPECT_EQ(m_dialogs.lastCaption(), u"提示"_qs);
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);

    // E is settled in the table under the page; the grid still shows it owing, so the question is
    // asked and answered Yes, then the refusal follows, two dialogs in all.
    m_module->ExecSql(u"UPDATE xfxx SET isqk = 0 WHERE fdid = 'E'"_qs);
    mouseOn(bills().bsSkinDBGrid6, 0);
    m_dialogs.clear();
    click(bills().bsSkinButton162);
    EXPECT_EQ(m_dialogs.lastText(), refusal);
    EXPECT_EQ(m_dialogs.shown().size(), 2);

    // R is refused though its isqk is 1, and stays 1.
    search(QDate(2026, 3, 12), QDate(2026, 3, 12));
    ASSERT_EQ(listed(), QStringList{u"R"_qs});
    m_dialogs.clear();
    click(bills().bsSkinButton162);
    EXPECT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.lastText(), refusal);
    EXPECT_EQ(onAccount(u"R"_qs), 1);

    // Listing again drops A and E, now settled, leaving D.
    click(bills().bsSkinButton16);
    EXPECT_EQ(listed(), QStringList{u"D"_qs});

    // No bill listed: nothing happens.
    search(QDate(2026, 1, 1), QDate(2026, 1, 1));
    m_dialogs.clear();
    click(bills().bsSkinButton162);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(ConsumptionListsTest, CashOrderAlternatesUpAndDownAndDiscountedLinesCompareMoneyUnits)
{
    QMenu &menu = *bills().bsSkinPopupMenu10;
    QStringList items;
    // Items are listed by object name and text, separators as -, so order and naming are both
    // checked.
    for (const QAction *item : menu.actions())
        items << (item->isSeparator() ? u"-"_qs : item->objectName() + u":"_qs + item->text());
    EXPECT_EQ(items, (QStringList{u"N112:导出当前单据"_qs, u"N113:按照消费金额统计排序"_qs, u"-"_qs,
                                  u"N116:查看优惠过的单据"_qs, u"N119:查看折扣过的商品"_qs}));
    EXPECT_EQ(bills().bsSkinMenuButton12->menu(), &menu);
    EXPECT_TRUE(bills().N113->isCheckable());
    EXPECT_FALSE(bills().N113->isChecked());

    // By the cash part: 9 before 10 before 25; the amounts due (5, 20, 30) would give A, B, C.
    addBill(u"A"_qs, "2026-03-18 09:00:00", {{u"xjje"_qs, 100000}, {u"xfje"_qs, 50000}});
    addBill(u"B"_qs, "2026-03-18 10:00:00", {{u"xjje"_qs, 90000}, {u"xfje"_qs, 200000}});
    addBill(u"C"_qs, "2026-03-18 11:00:00",
            {{u"xjje"_qs, 250000}, {u"xfje"_qs, 300000}, {u"isqk"_qs, 1}});
    // X lies outside the searched day and never appears.
    addBill(u"X"_qs, "2026-03-17 11:00:00", {{u"xjje"_qs, 10000}});
    bills().bsSkinDateEdit4->setDate(QDate(2026, 3, 18));
    bills().bsSkinDateEdit3->setDate(QDate(2026, 3, 18));
    const struct {
        QStringList order;
        bool tickedAfter;
    } uses[] = {
        {{u"B"_qs, u"A"_qs, u"C"_qs}, true},
        {{u"C"_qs, u"A"_qs, u"B"_qs}, false},
    };
    // The first choice ticks N113 and lists by cash part ascending, B 9, A 10, C 25; the second
    // unticks it and lists descending.
    for (const auto &use : uses) {
        choose(bills().N113);
        EXPECT_EQ(listed(), use.order);
        EXPECT_EQ(bills().N113->isChecked(), use.tickedAfter);
    }
    // The summary takes the three bills of the day, cash 10 + 9 + 25 = 44, and C as the one debt.
    EXPECT_EQ(bills().Label30->text(),
              u"今天单据数：3 合计消费次数：0   应收金额：55 = 储值卡金额为：0。+ 现金为：44 - "
              u"找补：0。  退款单据数：0  欠款单据数：1"_qs);

    // The filter of the bill query holds: "%" is looked for literally.
    bills().bsSkinEdit10->setText(u"%"_qs);
    // No bill has a % in it, so nothing is listed.
    choose(bills().N113);
    EXPECT_TRUE(listed().isEmpty());

    // 3 × 12.5 is 37.5; 1.5 × 0.3333 is 0.49995, which rounds to 0.5. Lines of any date.
    addLine(u"A"_qs, "2026-03-18 09:00:00", u"折价"_qs, 1, 30000, 300000, 125000);
    addLine(u"A"_qs, "2026-03-18 09:00:00", u"原价"_qs, 1, 30000, 375000, 125000);
    addLine(u"B"_qs, "2026-03-18 10:00:00", u"零头"_qs, 2, 15000, 5000, 3333);
    addLine(u"Y"_qs, "2024-01-05 10:00:00", u"旧折价"_qs, 2, 10000, 10000, 20000);
    // Only 折价 and 旧折价 are listed: their totals differ from count × price, while 原价 and 零头 match
    // once rounded.
    choose(bills().N119);
    EXPECT_EQ(column(bills().bsSkinDBGrid7, u"spmc"_qs), (QStringList{u"折价"_qs, u"旧折价"_qs}));
}

} // namespace
