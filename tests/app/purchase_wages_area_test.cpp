/*
 * Shows today's wages and purchase records in the statistics tab of the main window, then checks
 * the rights each statistics command needs. The clock is fixed to 2026-03-18 10:00 so that the
 * inserted rows fall on today. A TDataModule1 is put in the global DataModule1 before the
 * statistics area is attached. The test fills bills, employee shares and purchase rows directly,
 * then starts the window and clicks the wages and purchase records commands. It compares the
 * summary labels and saves screenshots. Last, it runs each guarded button with only its own right
 * removed.
 */
#include "data/TDataModule1.h"
#include "data/sql_statement.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/statistics/wages_page.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <tuple>

namespace {

class PurchaseWagesAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The wage and purchase rows below are dated this day, so the pages' date range covers
        // them.
        m_clock.set(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        m_records = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_records.get();
        AttachStatisticsArea();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the module it was started with still exists.
        m_window.reset();
        DataModule1 = nullptr;
        m_records.reset();
        MainWindowFixture::TearDown();
    }

    std::unique_ptr<TDataModule1> m_records;
};

TEST_F(PurchaseWagesAreaTest, TheMainWindowShowsTheWagesAndThePurchaseRecordsOfToday)
{
    QSqlDatabase database = m_module->connClient.database();
    // Bill B1 has isqk 0 and B2 has isqk 1. The unpaid filter clicked later leaves only one of
    // them.
    InsertRow(database, QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"B1"_qs}, {QStringLiteral("isqk"), 0},
               {QStringLiteral("xfrq"), u"2026-03-18 08:00:00"_qs}});
    InsertRow(database, QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"B2"_qs}, {QStringLiteral("isqk"), 1}});
    // Each bill gets one employee share. The whole bill amount is twice the share.
    for (const auto &[bill, name, share] :
         {std::tuple{u"B1"_qs, u"张三"_qs, 250000}, std::tuple{u"B2"_qs, u"李四"_qs, 400000}}) {
        InsertRow(database, QStringLiteral("xsygj"),
                  {{QStringLiteral("DH"), bill}, {QStringLiteral("xsymc"), name},
                   {QStringLiteral("xsyid"), name}, {QStringLiteral("djje"), share},
                   {QStringLiteral("djallje"), share * 2},
                   {QStringLiteral("ctime"), u"2026-03-18 09:00:00"_qs}});
    }
    InsertRow(database, QStringLiteral("spjh"),
              {{QStringLiteral("jhdh"), u"JH20260318090000"_qs}, {QStringLiteral("ztype"), u"商品进货"_qs},
               {QStringLiteral("rq"), u"2026-03-18 09:00:00"_qs}, {QStringLiteral("sl"), 5},
               {QStringLiteral("heje"), 125000}, {QStringLiteral("bz"), u"第一批\r\n到货"_qs}});
    InsertRow(database, QStringLiteral("spjh"),
              {{QStringLiteral("jhdh"), u"THGYS20260318100000"_qs}, {QStringLiteral("ztype"), u"退货给供应商"_qs},
               {QStringLiteral("rq"), u"2026-03-18 10:00:00"_qs}, {QStringLiteral("sl"), -1},
               {QStringLiteral("heje"), 25000}});
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1280, 800); });
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    m_window->bsSkinPageControl1->setCurrentWidget(m_window->page(u"bsSkinTabSheet5"_qs));

    QueuedClick(tab.bsSkinXFormButton16);
    TWagesPage &wages = *tab.bsSkinTabSheet25;
    tab.bsSkinPageControl2->setCurrentWidget(&wages);
    // Both shares show before the filter.
    EXPECT_EQ(wages.bsSkinDBGrid21->model()->rowCount(), 2);
    QueuedClick(wages.withoutUnpaidBox);
    QueuedClick(wages.bsSkinButton140);
    // With the filter on, one employee remains and its 250000 shows as 25, so stored amounts
    // appear divided by 10000.
    EXPECT_EQ(wages.Label74->text(),
              u"员工数：1。   合计单据金额：25    注意：此处是根据员工来显示单据金额。"_qs);
    EXPECT_TRUE(m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/wages_window.png")));

    QueuedClick(tab.bsSkinXFormButton8);
    TPurchaseRecordsPage &records = *tab.bsSkinTabSheet26;
    tab.bsSkinPageControl2->setCurrentWidget(&records);
    // Choosing the purchase kind leaves out the return row, so the page sees one bill of 5 pieces.
    // Its 125000 shows as 12.5.
    QueuedClick(records.kindPurchase);
    QueuedClick(records.bsSkinButton141);
    EXPECT_EQ(records.Label75->text(), u"单据数：1   合计进货数量：5    合计进货金额：12.5"_qs);
    EXPECT_TRUE(m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/purchase_records_window.png")));

    // Without their rights the commands refuse once the session runs.
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    // This click happens before SessionStarted is set.
    QueuedClick(bills.bsSkinButton81);
    // Each entry pairs a button with the one right it is expected to check and the exact refusal
    // text.
    const struct {
        QPushButton *button;
        Right right;
        const char16_t *refusal;
    } guarded[] = {
        {tab.bsSkinXFormButton16, Right::RechargeStatistics, u"您没有权限查看员工工资，请联系管理。"},
        {wages.exportWagesButton, Right::ConsumptionStatistics, u"您没有权限导出工资统计，请联系管理。"},
        {bills.bsSkinButton137, Right::ReceiptPrinting,
         u"您没有权限管理消单退款设置，请联系管理增加小票打印机权限。"},
    };
    Session.SessionStarted = true;
    for (const auto &command : guarded) {
        // Every right is granted except the entry's own, so a refusal can come only from that
        // right.
        Session.OperatorRights.fill(true);
        Session.OperatorRights[static_cast<std::size_t>(command.right)] = false;
        m_dialogs.clear();
        QueuedClick(command.button);
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(command.refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), u"提示"_qs);
        // Exactly one dialog shows that the command stopped at the refusal.
        EXPECT_EQ(m_dialogs.shown().size(), 1);
    }
    // After the refused wages command, the wages page is no longer a visible tab.
    EXPECT_FALSE(tab.bsSkinPageControl2->isTabVisible(tab.bsSkinPageControl2->indexOf(&wages)));
}

} // namespace
