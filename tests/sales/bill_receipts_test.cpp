/*
 * Tests the bills page of the statistics tab: reprinting a stored bill's receipt through button 91
 * or the bill menu, the refusals and messages along the way, the discounted-bills search with its
 * summary label, and ComposeReprintReceipt's payment rows on their own. The fixture seeds one
 * member, writes the shop title, contact and closing text files, and registers a printer that
 * prints into a PDF. Bills go into xfxx from defaults with per-field overrides, lines into xfsp
 * with money stored as Money units. reprint() deletes the PDF, clicks, and then reads the page
 * height and the text through pdftotext.
 */
#include "core/gbk_text.h"
#include "data/sql_statement.h"
#include "platform/printing/pdf_printers.h"
#include "sales/receipt_frame.h"
#include "sales/reprint_receipt.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/sales_summary.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/sales/employees_fixture.h"
#include "tests/sales/receipt_fixture.h"
#include "tests/sales/statistics_fixture.h"
#include "tests/support/tool_output.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString PrinterName = QStringLiteral("收银小票机");

using Fields = std::vector<std::pair<QString, QVariant>>;

// The bills page of the statistics tab over an open account, a receipt layout and a receipt
// printer that prints to a PDF file.
class BillReceiptsTest : public EmployeesFixture {
protected:
    void SetUp() override
    {
        EmployeesFixture::SetUp();
        // The clock sits on the day the bills below are stored on.
        m_clock.set(at("2026-03-18 10:00:00"));
        // The layout becomes m_page's own and is owned by it.
        new QVBoxLayout(&m_page);
        m_tab = &AttachStatisticsTab(m_page);
        m_page.resize(1200, 700);
        m_page.show();
        // Title and contact are stored GBK-encoded while endstr.ini is UTF-8; the full count-card
        // receipt expects all three texts.
        WriteImagesFile(homePath(), QStringLiteral("tit.ini"), *EncodeGbk(QStringLiteral("好邻居便利店")));
        WriteImagesFile(homePath(), QStringLiteral("lxfs.ini"), *EncodeGbk(QStringLiteral("电话：010-1234")));
        WriteImagesFile(homePath(), QStringLiteral("endstr.ini"), QStringLiteral("谢谢惠顾").toUtf8());
        m_pdf = homePath(QStringLiteral("receipt.pdf"));
        m_printers.addPrinter(PrinterName, m_pdf);
        MainWindowState.PrinterSettings.ReceiptPrinterName = PrinterName;
        // Every question is answered Yes unless a different answer is queued.
        m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
        // Money is in units of 1/10000: knje 880000 prints as 88 (card balance or count) and hyje
        // 120000 as 12 already used.
        m_member = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                             {{QStringLiteral("khmc"), u"张三"_qs},
                              {QStringLiteral("knje"), 880000},
                              {QStringLiteral("hyje"), 120000}});
    }

    TBillsPage &bills() { return *m_tab->bsSkinTabSheet9; }

    // A cash bill of the member by 张三 at 100, the fields given replacing the defaults.
    void addBill(const QString &number, const char *time, const Fields &fields = {})
    {
        // xfje 1000000 is 100, so a default bill is 100 paid in cash with no card part, change or
        // debt.
        Fields values = {
            {QStringLiteral("fdid"), number},
            {QStringLiteral("xfrq"), QString::fromLatin1(time)},
            {QStringLiteral("hykh"), QString::number(m_member)},
            {QStringLiteral("czy"), u"张三"_qs},
            {QStringLiteral("czy1"), u"收银员"_qs},
            {QStringLiteral("xffs"), u"普通消费"_qs},
            {QStringLiteral("jetype"), u"现金支付"_qs},
            {QStringLiteral("xfje"), 1000000},
            {QStringLiteral("xjje"), 1000000},
            {QStringLiteral("fkfs"), 0},
            {QStringLiteral("sdjf"), 0},
            {QStringLiteral("isqk"), 0},
        };
        // An override removes the default of the same name and is appended, so every field appears
        // once and its order does not matter.
        for (const auto &field : fields) {
            std::erase_if(values, [&field](const auto &value) { return value.first == field.first; });
            values.push_back(field);
        }
        InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"), values);
    }

    // A line: price and quantity as texts, the rate as stored, the line total.
    void addLine(const QString &bill, const QString &goods, const char *price,
                 const char *quantity, const char *rate, const char *total)
    {
        // Money texts are parsed to units, e.g. "94" becomes 940000; the rate is stored as its
        // text.
        InsertRow(m_module->connClient.database(), QStringLiteral("xfsp"),
                  {{QStringLiteral("xfid"), bill},
                   {QStringLiteral("spmc"), goods},
                   {QStringLiteral("dj"), qlonglong(Money::parse(QString::fromLatin1(price)).units())},
                   {QStringLiteral("sl"), qlonglong(Money::parse(QString::fromLatin1(quantity)).units())},
                   {QStringLiteral("dzl"), QString::fromLatin1(rate)},
                   {QStringLiteral("hjje"), qlonglong(Money::parse(QString::fromLatin1(total)).units())}});
    }

    // "查询" over one day.
    void search(const QDate &day)
    {
        bills().bsSkinDateEdit4->setDate(day);
        bills().bsSkinDateEdit3->setDate(day);
        // Button 81 is the "查询" search over the two dates.
        click(bills().bsSkinButton81);
    }

    // A click on a bill row: its lines come into the lines list.
    void clickBill(int row)
    {
        QTableView *grid = bills().bsSkinDBGrid6;
        // Five pixels in from the left, halfway down the row.
        const QPoint point(5, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
        // The click is posted to run from the event loop, and qWait(0) processes events so it is
        // delivered before this returns.
        QTimer::singleShot(0, grid, [grid, point] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        });
        QTest::qWait(0);
    }

    // "小票补打", its question answered Yes; the printed text, empty when nothing was printed.
    QString reprint()
    {
        // Removing the file first makes its existence afterwards prove this click printed.
        QFile::remove(m_pdf);
        // Clearing the recorded dialogs leaves only this reprint's messages in texts().
        m_dialogs.clear();
        click(bills().bsSkinButton91);
        if (!QFile::exists(m_pdf))
            return QString();
        m_height = PdfPageHeightMillimetres(m_pdf);
        return RunTool(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
    }

    static QStringList billNumbers(const QTableView *grid)
    {
        QStringList values;
        const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
        // With no query model the column is -1 and the loop does not run, giving an empty list.
        const int column = model ? model->record().indexOf(QStringLiteral("fdid")) : -1;
        for (int row = 0; model && row < model->rowCount(); ++row)
            values << model->index(row, column).data().toString();
        return values;
    }

    printing::PdfPrinters m_printers;
    QString m_pdf;
    double m_height = 0;
    qint64 m_member = 0;
    QWidget m_page;
    TStatisticsTab *m_tab = nullptr;
};

TEST_F(BillReceiptsTest, ReprintsPrintTheStoredBillInEitherStyle)
{
    addBill(u"JC1"_qs, "2026-03-18 09:00:00",
            {{u"xffs"_qs, u"计次卡"_qs}, {u"jetype"_qs, u"储值卡支付"_qs}, {u"xfje"_qs, 20000}});
    // A blank operator: the expected receipt shows the session's operator 店长 instead.
    addBill(u"XF1"_qs, "2026-03-18 08:00:00", {{u"czy1"_qs, u"  "_qs}});
    // The name's spaces are trimmed on the receipt: "商品名称：可乐".
    addLine(u"XF1"_qs, u" 可乐 "_qs, "3", "2", "1", "6");
    // 50 × 2 = 100 against a total of 94, so the receipt shows 优惠:6元; the first line gives 3 × 2 −
    // 6 = 0.
    addLine(u"XF1"_qs, u"面包"_qs, "50", "2", "0.9", "94");
    // Card part 30, cash 70.5 and change 0.5, printed as "储值卡支付： 30.00" and "现金支付:70.5  找零:  0.5".
    addBill(u"LH1"_qs, "2026-03-18 07:00:00",
            {{u"jetype"_qs, u"联合支付"_qs}, {u"fkfs"_qs, 300000}, {u"xjje"_qs, 705000},
             {u"sdjf"_qs, 5000}});
    addLine(u"LH1"_qs, u"牛奶"_qs, "100", "1", "1", "100");
    // The list is newest first, so rows 0, 1 and 2 are JC1, XF1 and LH1.
    search(QDate(2026, 3, 18));

    const struct {
        const char *name;
        int row;
        int style;
        // Whether the bill's lines were clicked first.
        bool clicked;
        QStringList printed;
        QStringList absent;
        // Printed page height in millimetres, matched within 0.2; it grows with the number of
        // rows.
        double heightMm;
    } cases[] = {
        {"count card, full, no line clicked", 0, 1, false,
         {u"好邻居便利店"_qs, u"次数消费模式(补)"_qs, u"操作员：收银员"_qs, u"单据编号：JC1"_qs, u"会员名称：张三"_qs, u"当前消费次数：  2次"_qs,
          u"实时卡内次数：  88次"_qs, u"已经消费次数：  12次"_qs, u"日期：2026-03-18 09:00:00"_qs,
          u"电话：010-1234"_qs, u"谢谢惠顾"_qs},
         {u"商品名称"_qs, u"付款类型"_qs}, 165.0},
        {"count card, simple", 0, 2, false,
         {u"次数消费模式(补)"_qs, u"操作员：收银员"_qs, u"单据编号：JC1"_qs, u"会员名称：张三"_qs,
          u"实时卡内次数：  88次"_qs},
         {u"商品名称"_qs}, 152.0},
        {"cash, full, operator of the session", 1, 1, true,
         {u"会员消费凭证(补)"_qs, u"操作员：店长"_qs, u"单据编号：XF1"_qs, u"会员名称：张三"_qs,
          u"数货号    数量    价格"_qs, u"商品名称：可乐"_qs, u"单价:3元  数量:2  折扣:1"_qs,
          u"优惠:0元  实收:6元"_qs, u"商品名称：面包"_qs, u"单价:50元  数量:2  折扣:0.9"_qs,
          u"优惠:6元  实收:94元"_qs, u"数量：4    折扣金额：6.00"_qs, u"总金额：100.00"_qs,
          u"实时卡内余额：  88元"_qs, u"付款类型：现金支付"_qs, u"现金支付：100  找零：  0.00"_qs,
          u"日期：2026-03-18 08:00:00"_qs},
         {u"100.00  找零"_qs}, 196.0},
        {"cash, simple", 1, 2, true,
         {u"消费凭证(补)"_qs, u"商品名称：可乐"_qs, u"总金额：100.00"_qs,
          u"现金支付：100  找零：  0.00"_qs},
         {u"会员消费凭证"_qs, u"操作员"_qs, u"单据编号"_qs, u"会员名称"_qs, u"卡内余额"_qs,
          u"付款类型"_qs},
         183.0},
        {"combined, full", 2, 1, true,
         {u"会员消费凭证(补)"_qs, u"操作员：收银员"_qs, u"商品名称：牛奶"_qs,
          u"数量：1    折扣金额：0.00"_qs, u"付款类型：联合支付"_qs, u"储值卡支付： 30.00"_qs,
          u"现金支付:70.5  找零:  0.5"_qs, u"日期：2026-03-18 07:00:00"_qs},
         {u"0.5.00"_qs}, 180.5},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        MainWindowState.ReceiptStyle = each.style;
        // A click on another bill leaves the lines of that one in the lines list.
        clickBill(each.clicked ? each.row : (each.row + 1) % 3);
        // selectRow only moves the selection without the click handler, so it does not reload the
        // lines list.
        bills().bsSkinDBGrid6->selectRow(each.row);
        const QString page = reprint();
        EXPECT_EQ(m_dialogs.texts(),
                  (QStringList{u"确定要补打 张三 客户的单据小票 吗？"_qs, u"小票补打成功！"_qs}));
        // MissingInOrder returns an empty text when every expected text appears in that order.
        EXPECT_EQ(MissingInOrder(page, each.printed), QString()) << page.toStdString();
        for (const QString &left : each.absent)
            EXPECT_FALSE(page.contains(left)) << left.toStdString();
        EXPECT_NEAR(m_height, each.heightMm, 0.2);
    }
    // Kept for a look at a printed reprint.
    const QString kept = QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/reprint.pdf");
    QFile::remove(kept);
    QFile::copy(m_pdf, kept);
}

TEST_F(BillReceiptsTest, RefusalsComeInOrderAndOnlyAPrintedReceiptIsASuccess)
{
    // With the bill query closed, the click ends without any message.
    m_module->spxfshowADOQuery.close();
    click(bills().bsSkinButton91);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << "no list, no message";

    search(QDate(2026, 3, 18));
    // Nothing is stored for that day, so the reprint refuses before asking.
    EXPECT_EQ(reprint(), QString());
    EXPECT_EQ(m_dialogs.texts(), QStringList{u"单据无数据，无法打印！"_qs});
    EXPECT_EQ(m_dialogs.lastCaption(), u"提示信息"_qs);

    // The highlighted bill's lines show below it: none yet.
    addBill(u"XF1"_qs, "2026-03-18 08:00:00");
    search(QDate(2026, 3, 18));
    EXPECT_EQ(reprint(), QString());
    EXPECT_EQ(m_dialogs.texts(), QStringList{u"请点击选择单据，再点小票补打！"_qs});

    addLine(u"XF1"_qs, u"可乐"_qs, "50", "2", "1", "100");
    search(QDate(2026, 3, 18));
    clickBill(0);
    m_dialogs.clear();
    // The question is answered No: only the question is shown and no PDF is written.
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(bills().bsSkinButton91);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_EQ(m_dialogs.texts().size(), 1);

    const struct {
        const char16_t *printer;
        QString message;
    } printers[] = {
        {u"不存在的打印机", u"打印机不存在，请检测打印机是否开启！"_qs},
        {u"  ", u"打印机不存在，请检测打印机是否开启！"_qs},
        {u"坏打印机", u"小票打印错误！"_qs},
    };
    // A known printer whose output folder is missing, so printing fails with the print error
    // message.
    m_printers.addPrinter(u"坏打印机"_qs, homePath(u"missing/folder/receipt.pdf"_qs));
    for (const auto &each : printers) {
        MainWindowState.PrinterSettings.ReceiptPrinterName = QString::fromUtf16(each.printer);
        EXPECT_EQ(reprint(), QString());
        EXPECT_EQ(m_dialogs.lastText(), each.message);
        // Success is reported only when the receipt actually printed.
        EXPECT_FALSE(m_dialogs.wasShown(u"小票补打成功！"_qs));
    }

    // The bill menu's item reprints as the button does.
    MainWindowState.PrinterSettings.ReceiptPrinterName = PrinterName;
    m_dialogs.clear();
    // The trigger is queued and processEvents delivers it, as a menu click would.
    QMetaObject::invokeMethod(bills().reprintMenuItem, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialogs.texts(), (QStringList{u"确定要补打 张三 客户的单据小票 吗？"_qs,
                                              u"小票补打成功！"_qs}));
    const QString printed = RunTool(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
    EXPECT_TRUE(printed.contains(u"消费凭证(补)"_qs)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"单据编号"_qs)) << "the simple style by default";
}

TEST_F(BillReceiptsTest, DiscountedBillsOfADayAndTheirSummary)
{
    // Paid 90 for lines worth 100; paid exactly; no lines; by bank card; returned; the next day.
    addBill(u"A"_qs, "2026-03-18 00:00:00", {{u"xfje"_qs, 900000}, {u"xjje"_qs, 900000}});
    addLine(u"A"_qs, u"可乐"_qs, "50", "2", "1", "100");
    addBill(u"EXACT"_qs, "2026-03-18 12:00:00", {{u"xfje"_qs, 900000}});
    addLine(u"EXACT"_qs, u"可乐"_qs, "50", "2", "0.9", "90");
    addBill(u"NOLINES"_qs, "2026-03-18 13:00:00");
    addBill(u"BANK"_qs, "2026-03-18 14:00:00",
            {{u"jetype"_qs, u"银行卡支付"_qs}, {u"xfje"_qs, 500000}, {u"xjje"_qs, 500000}});
    addLine(u"BANK"_qs, u"面包"_qs, "60", "1", "1", "60");
    addBill(u"BACK"_qs, "2026-03-18 23:59:59",
            {{u"jetype"_qs, u"消单退款"_qs}, {u"xfje"_qs, 300000}});
    addLine(u"BACK"_qs, u"牛奶"_qs, "40", "1", "1", "40");
    addBill(u"NEXT"_qs, "2026-03-19 00:00:00", {{u"xfje"_qs, 10000}});
    addLine(u"NEXT"_qs, u"可乐"_qs, "50", "2", "1", "100");

    bills().bsSkinComboBox5->setCurrentIndex(0);
    bills().bsSkinDateEdit4->setDate(QDate(2026, 3, 18));
    bills().bsSkinDateEdit3->setDate(QDate(2026, 3, 18));
    // N116 runs the discounted-bills search over the chosen day.
    QMetaObject::invokeMethod(bills().N116, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();

    // Only bills whose paid amount differs from their lines' total are listed: A 90/100, BANK
    // 50/60 and BACK 30/40. EXACT, NOLINES and NEXT are left out, and the list is newest first.
    EXPECT_EQ(billNumbers(bills().bsSkinDBGrid6),
              (QStringList{u"BACK"_qs, u"BANK"_qs, u"A"_qs}));
    // -20 = (90 − 100) + (50 − 60) from A and BANK; 应收 140 = 90 cash from A + 50 from BANK, while
    // the returned bill is only counted in 退款单据数.
    EXPECT_EQ(bills().Label30->text(),
              u"优惠金额：-20今天单据数：3 合计次数：0   应收：140 = 0(储值卡支付)+ 90(现金支付) - "
              "0(找补)+ 50(银行卡支付).  银行卡单据数：1。  退款单据数：1  欠款单据数：0 欠款：0"_qs);
    // The search leaves the first row current.
    EXPECT_EQ(bills().bsSkinDBGrid6->currentIndex().row(), 0);
    EXPECT_TRUE(m_dialogs.texts().isEmpty());

    // Look at the page with the list.
    EXPECT_TRUE(m_page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/discounted_bills.png")));
}

// Calls ComposeReprintReceipt with a default layout. The rows after the last rule line are the
// payment rows, then the date. A zero change prints as "  0.00", and any other change prints as
// given after one space.
TEST(ReprintReceiptRows, PaymentRowsKeepTheirBlanksAndAReturnedBillHasNone)
{
    const struct {
        const char16_t *kind;
        const char16_t *card;
        const char16_t *cash;
        const char16_t *change;
        QStringList rows;
    } cases[] = {
        {u"现金支付", u"0", u"100", u"0", {u"现金支付：100  找零：  0.00"_qs}},
        {u"现金支付", u"0", u"100", u"0.5", {u"现金支付：100  找零： 0.5"_qs}},
        {u"银行卡支付", u"0", u"50.5", u"0", {u"银行卡支付：50.5  找零：  0.00"_qs}},
        {u"储值卡支付", u"12", u"0", u"0", {u"储值卡支付： 12.00 "_qs}},
        {u" 联合支付 ", u"30", u"70", u"0", {u"储值卡支付： 30.00 "_qs, u"现金支付:70  找零:  0.00"_qs}},
        {u"消单退款", u"0", u"100", u"0", {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(QString::fromUtf16(each.kind).toStdString());
        ReprintContent content;
        content.bill.jetype = QString::fromUtf16(each.kind);
        content.bill.fkfs = QString::fromUtf16(each.card);
        content.bill.xjje = QString::fromUtf16(each.cash);
        content.bill.sdjf = QString::fromUtf16(each.change);
        content.bill.xfrq = at("2026-03-18 08:00:00");
        const QStringList lines = ComposeReprintReceipt(ReceiptLayout{}, content).lines();
        // The last rule line is used because the payment rows follow it at the very end.
        const qsizetype rule = lines.lastIndexOf(ReceiptRule);
        ASSERT_GE(rule, 0);
        EXPECT_EQ(lines.mid(rule + 1), each.rows + QStringList{u"日期：2026-03-18 08:00:00"_qs});
    }
}

} // namespace
