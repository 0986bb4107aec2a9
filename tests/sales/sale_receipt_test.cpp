/*
 * Prints a committed card sale through a PDF printer and checks the text that pdftotext reads
 * back, in the full and the simple receipt style, and checks the case with no receipt printer set.
 * Before each test the fixture writes the header, contact and closing text files, names the
 * receipt printer and ticks the box that the after-commit step clears when nothing can print.
 * printSale runs the checkout, then FinishCommittedCheckout, and only then reads the PDF, so the
 * receipt and the log line both come from the after-commit step. A plain test composes receipts
 * with the default layout to check the payment rows alone.
 */
#include "tests/sales/checkout_fixture.h"

#include "core/gbk_text.h"
#include "platform/printing/pdf_printers.h"
#include "sales/checkout_after_commit.h"
#include "sales/checkout_transaction.h"
#include "sales/sale_receipt.h"
#include "tests/sales/receipt_fixture.h"
#include "tests/support/tool_output.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The receipt printer is looked up by this name in the settings and among the PDF printers, so the
// two must match.
const QString PrinterName = QStringLiteral("收银小票机");

} // namespace

class SaleReceiptTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        Session.SessionStarted = true;
        // The title and contact files are written GBK-encoded and the closing text as UTF-8. The
        // receipt shows all three, and it shows the contact line without its padding and CRLF.
        WriteImagesFile(homePath(), QStringLiteral("tit.ini"), *EncodeGbk(QStringLiteral("好邻居便利店")));
        WriteImagesFile(homePath(), QStringLiteral("lxfs.ini"), *EncodeGbk(QStringLiteral(" 电话：010-1234 \r\n")));
        WriteImagesFile(homePath(), QStringLiteral("endstr.ini"), QStringLiteral("谢谢惠顾").toUtf8());
        MainWindowState.PrinterSettings.ReceiptPrinterName = PrinterName;
        // Starts ticked so the no-printer test can see it being cleared.
        m_box.setChecked(true);
    }

    // A two-line sale paid by card, printed on a PDF printer; the PDF's text.
    QString printSale(const QString &due, const QString &pdfName)
    {
        const QString pdf = homePath(pdfName);
        printing::PdfPrinters printers;
        // Sends print jobs for the receipt printer name into the PDF file. The PdfPrinters object
        // exists only for this call.
        printers.addPrinter(PrinterName, pdf);
        CheckoutSale sale = this->sale();
        sale.lines.push_back(line(m_bread, QStringLiteral("面包"), Money::parse(u"4.5"), 2,
                                  Money::parse(u"8.1"), QStringLiteral("0.9")));
        // Pays the whole due by stored-value card with 0 cash. The due is passed as text so each
        // test controls how it is written, as 12 or 12.5.
        pay(sale, PaymentKind::StoredValue, due, due, QStringLiteral("0"));
        sale.printReceipt = true;
        const CheckoutOutcome outcome = RunCheckout(*m_module, sale);
        EXPECT_TRUE(outcome.committed());
        FinishCommittedCheckout(*m_module, outcome, sale.billNumber, &m_box);
        // The page height in millimetres grows with the number of sale lines; the tests state the
        // expected values.
        m_height = PdfPageHeightMillimetres(pdf);
        // Kept for a look at the printed receipt.
        QFile::remove(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + pdfName);
        QFile::copy(pdf, QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + pdfName);
        // With "-" as the output, pdftotext writes the text to standard output, which RunTool
        // returns.
        return RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    }

    QCheckBox m_box;
    double m_height = 0;
};

TEST_F(SaleReceiptTest, FullReceiptPrintsEveryRowInOrderAfterTheCommit)
{
    // Style 1 is the full member receipt.
    MainWindowState.ReceiptStyle = 1;
    const QString page = printSale(QStringLiteral("12"), QStringLiteral("full.pdf"));
    // An empty result means no expected row is missing from this order in the page text.
    EXPECT_EQ(MissingInOrder(page, {"好邻居便利店", "会员消费凭证", "操作员：店长",
                                    "单据编号：XF20261212093000",
                                    "会员卡号：8001", "数货号    数量    价格", "商品名称：可乐",
                                    "单价:3元  数量:2  折扣:1", "优惠:0元  实收:6元",
                                    "商品名称：面包", "单价:4.5元  数量:2  折扣:0.9",
                                    "优惠:0.9元  实收:8.1元", "数量：4    折扣金额：3.00",
                                    "总金额：12.00", "卡内余额:  88 元", "获得积分:  12 分",
                                    "卡内积分共:  112 分", "付款类型：储值卡支付",
                                    "储值卡支付： 12.00", "日期：2026-12-11 09:30:00",
                                    "电话：010-1234", "谢谢惠顾"}),
              QString())
        << page.toStdString();
    // 2 lines × 155 + 1680 tenths of a millimetre.
    EXPECT_NEAR(m_height, 199.0, 0.2);
    // Committing writes one syslog line that holds the member and the amount due.
    EXPECT_EQ(text(QStringLiteral("SELECT cznr FROM syslog")),
              QStringLiteral("商品消费：张小明  金额 ：12 元"));
}

TEST_F(SaleReceiptTest, SimpleReceiptLeavesOutTheMembersDetails)
{
    // Style 2 is the simple receipt. A due of 12.5 shows whether amounts keep the decimals they
    // were written with.
    MainWindowState.ReceiptStyle = 2;
    const QString page = printSale(QStringLiteral("12.5"), QStringLiteral("simple.pdf"));
    EXPECT_EQ(MissingInOrder(page, {"消费凭证", "数货号", "商品名称：可乐", "商品名称：面包",
                                    "折扣金额：2.5", "总金额：12.5", "获得积分:  12 分",
                                    "储值卡支付：12.5", "日期："}),
              QString())
        << page.toStdString();
    // "总金额：12.50" must not appear, because the simple style prints 12.5 as written and does not
    // pad it to two decimals.
    for (const char *left : {"会员消费凭证", "操作员", "单据编号", "会员卡号", "卡内余额",
                             "付款类型", "总金额：12.50"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(left))) << left;
    // This is 13 mm shorter than the full style's 199 for the same two lines.
    EXPECT_NEAR(m_height, 186.0, 0.2);
}

TEST_F(SaleReceiptTest, NoReceiptPrinterClearsTheBoxAndPrintsNothing)
{
    // With no printer named, the sale still commits, but no receipt is built.
    MainWindowState.PrinterSettings.ReceiptPrinterName.clear();
    CheckoutSale sale = this->sale();
    sale.printReceipt = true;
    const CheckoutOutcome outcome = RunCheckout(*m_module, sale);
    ASSERT_TRUE(outcome.committed());
    EXPECT_FALSE(outcome.receipt);
    FinishCommittedCheckout(*m_module, outcome, sale.billNumber, &m_box);
    // With no receipt, FinishCommittedCheckout unticks the box and writes no syslog line.
    EXPECT_FALSE(m_box.isChecked());
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM syslog")), QStringLiteral("0"));
}

// Each case gives the payment kind and its amounts as text, plus the rows expected right after the
// last dashed rule.
TEST(SaleReceiptRows, PaymentRowsFollowTheKindAndItsDecimals)
{
    struct Case {
        const char *kind;
        const char *card;
        const char *cash;
        const char *change;
        QStringList rows;
    };
    const Case cases[] = {
        {"储值卡支付", "30", "0", "0", {"储值卡支付： 30.00 "}},
        {"储值卡支付", "30.5", "0", "0", {"储值卡支付：30.5"}},
        {"现金支付", "0", "50", "20", {"现金支付：50  找零：  20.00"}},
        {"现金支付", "0", "50", "20.5", {"现金支付：50  找零： 20.5"}},
        {"银行卡支付", "0", "30", "0", {"银行卡支付：30  找零：  0.00"}},
        {"联合支付", "30", "70", "0", {"储值卡支付： 30.00 ", "现金支付:70  找零:  0.00"}},
        {"联合支付", "30.5", "70", "0.5", {"储值卡支付： 30.5", "现金支付:70  找零:  0.5"}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.kind);
        SaleReceiptContent content;
        content.summary.PaymentKind = QString::fromUtf8(each.kind);
        content.summary.CardPaidText = QString::fromUtf8(each.card);
        content.summary.CashPaidText = QString::fromUtf8(each.cash);
        content.summary.ChangeText = QString::fromUtf8(each.change);
        // Only the summary is filled; the default layout is enough to produce the payment rows.
        const QStringList lines = ComposeSaleReceipt(ReceiptLayout{}, content).lines();
        // The payment rows follow the last rule, so lastIndexOf skips any earlier rule made of the
        // same dashes.
        const qsizetype rule = lines.lastIndexOf(QStringLiteral("-------------------------------"));
        ASSERT_GE(rule, 0);
        // Only as many rows as the case lists are compared. In these cases a whole 30 card amount
        // becomes " 30.00 " while 30.5 stays as written, and change of 20 becomes "  20.00" while
        // 20.5 becomes " 20.5".
        EXPECT_EQ(lines.mid(rule + 1, each.rows.size()), each.rows);
    }
}
