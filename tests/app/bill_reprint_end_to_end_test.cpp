/*
 * Checks reprinting a stored bill end to end. Rows for a member, a bill and its goods go into the
 * database, and the statistics area is attached. The main window then starts with a receipt
 * printer whose output is written to a PDF file. The test walks the bills page as a user would: it
 * picks the day, searches, clicks the bill's row and confirms the reprint. It then reads the PDF
 * back with pdftotext to find the bill's fields, and writes a PNG of the receipt to the test
 * output directory.
 */
#include "core/main_window_state.h"
#include "data/sql_statement.h"
#include "platform/printing/pdf_printers.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/tool_output.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class BillReprintEndToEndTest : public MainWindowFixture {};

TEST_F(BillReprintEndToEndTest, AClickedBillIsReprintedFromTheMainWindow)
{
    QSqlDatabase database = m_module->connClient.database();
    // InsertRow returns the new row's ID, and the bill row stores it as its hykh text so the bill
    // points at this member.
    const qint64 member = InsertRow(database, QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), u"李四"_qs},
                                     {QStringLiteral("knje"), 505000}});
    InsertRow(database, QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"XF20260318080000"_qs},
               {QStringLiteral("hykh"), QString::number(member)},
               {QStringLiteral("czy"), u"李四"_qs},
               {QStringLiteral("czy1"), u"收银员"_qs},
               {QStringLiteral("xffs"), u"普通消费"_qs},
               {QStringLiteral("jetype"), u"储值卡支付"_qs},
               {QStringLiteral("xfje"), 125000},
               {QStringLiteral("fkfs"), 125000},
               {QStringLiteral("xfrq"), u"2026-03-18 08:00:00"_qs}});
    InsertRow(database, QStringLiteral("xfsp"),
              {{QStringLiteral("xfid"), u"XF20260318080000"_qs},
               {QStringLiteral("spmc"), u"面包"_qs},
               {QStringLiteral("dj"), 50000},
               {QStringLiteral("sl"), 30000},
               {QStringLiteral("dzl"), u"0.9"_qs},
               {QStringLiteral("hjje"), 125000}});
    // The title file is created under the home path before the window starts and before anything
    // is printed.
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("images"))));
    QFile title(homePath(QStringLiteral("images/tit.ini")));
    ASSERT_TRUE(title.open(QIODevice::WriteOnly));
    title.write(QStringLiteral("好邻居便利店").toUtf8());
    title.close();

    // The statistics area is attached before StartMainWindow, so the window starts with it in
    // place.
    AttachStatisticsArea();
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1280, 800); });
    Session.SessionStarted = true;
    const QString pdf = homePath(QStringLiteral("reprint.pdf"));
    // Registers a printer under the same name the receipt printer setting gets below, with its
    // output written to reprint.pdf. ReceiptStyle 1 is the style the text checks below expect.
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("小票机"), pdf);
    MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("小票机");
    MainWindowState.ReceiptStyle = 1;

    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    // The button switches the page control to the bills page, which the assertion confirms before
    // any of its fields are used.
    QueuedClick(tab.bsSkinXFormButton8);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    ASSERT_EQ(tab.bsSkinPageControl2->currentWidget(), &bills);
    // Both date edits are set to the bill's day, 2026-03-18, so the search started by
    // bsSkinButton81 covers its xfrq.
    bills.bsSkinDateEdit4->setDate(QDate(2026, 3, 18));
    bills.bsSkinDateEdit3->setDate(QDate(2026, 3, 18));
    QueuedClick(bills.bsSkinButton81);
    QTableView *grid = bills.bsSkinDBGrid6;
    // The click lands 5 pixels in from the left, halfway down row 0. It is posted through a zero
    // timer and run by qWait(0). After that the bill's goods grid must hold its one line.
    const QPoint row(5, grid->rowViewportPosition(0) + grid->rowHeight(0) / 2);
    QTimer::singleShot(0, grid, [grid, row] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    });
    QTest::qWait(0);
    ASSERT_EQ(bills.bsSkinDBGrid7->model()->rowCount(), 1);

    m_dialogs.clear();
    // The Yes answer is queued for the question asked before printing. The two texts expected are
    // that question and the success message, in that order.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(bills.bsSkinButton91);
    EXPECT_EQ(m_dialogs.texts(), (QStringList{u"确定要补打 李四 客户的单据小票 吗？"_qs,
                                              u"小票补打成功！"_qs}));
    // With '-' as its output, pdftotext writes the PDF's text to standard output, which RunTool
    // returns. Each part is checked on its own, and the whole text is printed on failure.
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString &part :
         {u"会员消费凭证(补)"_qs, u"单据编号：XF20260318080000"_qs, u"商品名称：面包"_qs,
          u"付款类型：储值卡支付"_qs, u"日期：2026-03-18 08:00:00"_qs})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

    // Kept as a picture for a look at the reprint.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
             QStringLiteral("-singlefile"), pdf,
             QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/reprint_receipt")});
    EXPECT_TRUE(QFile::exists(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/reprint_receipt.png")));
}

} // namespace
