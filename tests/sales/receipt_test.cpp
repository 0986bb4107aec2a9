/*
 * Checks how `Receipt` places single lines, how `ComposeReceipt` stacks the logo, layout texts and
 * a frame into one receipt, and how the layout files and xpdy.ini are read. The line tests use a
 * bare `Receipt` and compare each drawn text, its position and the final `ReceiptPrintY`. The
 * frame tests build a `ReceiptLayout` by hand or read it from files written in the fixture's home
 * folder, then compose with `rechargeFrame`. The last two tests check how `SetUpReceiptPrintBox`
 * sets the check box, with and without a registered printer, and how it reacts to a click.
 */
#include "tests/sales/receipt_fixture.h"

#include "core/gbk_text.h"
#include "platform/printing/pdf_printers.h"
#include "sales/receipt.h"
#include "sales/receipt_frame.h"
#include "sales/receipt_layout.h"
#include "sales/receipt_print_box.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

// A text of the given length in Chinese characters, each position telling its place.
QString chineseText(qsizetype length)
{
    // Each character is the digit of its index mod 10, so any cut or split can be compared with a
    // prefix of the same text. For example, length 12 gives 零一二三四五六七八九零一.
    const QString digits = QStringLiteral("零一二三四五六七八九");
    QString text;
    for (qsizetype index = 0; index < length; ++index)
        text += digits.at(index % 10);
    return text;
}

// One title length with the leading spaces and the number of characters expected to be drawn.
struct TitleCase {
    qsizetype length;
    qsizetype leadingSpaces;
    qsizetype drawnCharacters;
};

// One text length with the expected length of each drawn line, top to bottom.
struct WrapCase {
    qsizetype length;
    std::vector<qsizetype> lineLengths;
};

// The frame test expects the title in this font, the name line in `NameFont`, and every other text
// in `BodyFont`.
const ReceiptFont TitleFont{QStringLiteral("黑体"), 16, true};
const ReceiptFont NameFont{QStringLiteral("黑体"), 12, true};
const ReceiptFont BodyFont{QStringLiteral("黑体"), 9, false};

} // namespace

TEST(ReceiptLines, TitlesAreCutOrLedBySpaces)
{
    // Titles of 20 or more characters are cut to 20. Lengths 14 to 20 are drawn without padding,
    // and shorter titles get more leading spaces as they shrink, down to 4 spaces for a single
    // character.
    const std::vector<TitleCase> cases = {
        {21, 0, 20}, {20, 0, 20}, {17, 0, 17}, {14, 0, 14}, {13, 1, 13}, {5, 3, 5}, {1, 4, 1},
    };
    for (const TitleCase &test : cases) {
        SCOPED_TRACE(test.length);
        Receipt receipt;
        receipt.PrintReceiptTitle(chineseText(test.length), 40);
        ASSERT_EQ(receipt.texts().size(), 1u);
        const ReceiptText &drawn = receipt.texts().front();
        // The title is centred with spaces, not by x: its position is always x 0 on the first
        // line, and it moves `ReceiptPrintY` down by the 40 passed in.
        EXPECT_EQ(drawn.Text, QString(test.leadingSpaces, u' ') + chineseText(test.drawnCharacters));
        EXPECT_EQ(drawn.Position, QPoint(0, Receipt::FirstLineY));
        EXPECT_EQ(receipt.ReceiptPrintY, Receipt::FirstLineY + 40);
    }
}

TEST(ReceiptLines, LongTextsBreakOnceAfterThirtyCharacters)
{
    // An empty text draws nothing but still moves down one line. 31 characters split 30 + 1, and
    // 61 characters split 30 + 31, because the text breaks only once and the second line takes the
    // rest.
    const std::vector<WrapCase> cases = {
        {0, {}}, {30, {30}}, {31, {30, 1}}, {61, {30, 31}},
    };
    for (const WrapCase &test : cases) {
        SCOPED_TRACE(test.length);
        Receipt receipt;
        receipt.PrintWrapped(chineseText(test.length), 25);
        ASSERT_EQ(receipt.texts().size(), test.lineLengths.size());
        QString joined;
        for (size_t line = 0; line < test.lineLengths.size(); ++line) {
            const ReceiptText &drawn = receipt.texts()[line];
            EXPECT_EQ(drawn.Text.size(), test.lineLengths[line]);
            EXPECT_EQ(drawn.Position.y(), Receipt::FirstLineY + 25 * int(line));
            joined += drawn.Text;
        }
        EXPECT_EQ(joined, chineseText(test.length));
        // One line of height is used even when nothing was drawn.
        const int lines = test.lineLengths.empty() ? 1 : int(test.lineLengths.size());
        EXPECT_EQ(receipt.ReceiptPrintY, Receipt::FirstLineY + 25 * lines);
    }
}

TEST(ReceiptLines, PaperIsUserSizedOrFanfold)
{
    Receipt receipt;
    // Sizes are in tenths of a millimetre, so 550 by 1560 gives a custom 55 by 156 mm page.
    receipt.SetReceiptPaperSize(550, 1560);
    EXPECT_EQ(receipt.pageSize().id(), QPageSize::Custom);
    EXPECT_EQ(receipt.pageSize().size(QPageSize::Millimeter), QSizeF(55.0, 156.0));

    // A zero width or a zero length each fall back to `FanFoldUS`. The same receipt is reused, so
    // the earlier custom size must not persist.
    for (const auto &[width, length] : {std::pair{550, 0}, std::pair{0, 1560}}) {
        receipt.SetReceiptPaperSize(width, length);
        EXPECT_EQ(receipt.pageSize().id(), QPageSize::FanFoldUS);
    }
}

class ReceiptFrameTest : public ReceiptFixture {
protected:
    // Two copies with two body lines at a 30 step, on 156 mm paper, with a fixed date.
    static ReceiptFrame rechargeFrame()
    {
        ReceiptFrame frame;
        frame.Copies = 2;
        frame.PaperLength = 1560;
        frame.NameLine = QStringLiteral("     会员充值凭证 ");
        frame.Date = QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5));
        frame.Body = [](Receipt &receipt) {
            receipt.PrintLine(QStringLiteral("会员卡号：1001"), 30);
            receipt.PrintLine(QStringLiteral("-------------------------------"), 30);
        };
        return frame;
    }
};

TEST_F(ReceiptFrameTest, DrawsEveryStepInOrderAtItsPlace)
{
    ReceiptLayout layout;
    layout.Title = QStringLiteral("好邻居便利店");
    // The spaces in the phone line are kept because `TrimLayoutLines` is not set here; the next
    // test sets it.
    layout.ContactLines = {QStringLiteral("地址：长安街1号"), QStringLiteral("  电话：12345  ")};
    layout.ClosingLines = {QStringLiteral("谢谢惠顾")};
    // Only the logo's size is checked, so its pixels are left unfilled.
    layout.Logo = QImage(350, 200, QImage::Format_RGB32);

    const Receipt receipt = ComposeReceipt(layout, rechargeFrame());

    EXPECT_EQ(receipt.copies(), 2);
    EXPECT_EQ(receipt.paperWidth(), 550);
    EXPECT_EQ(receipt.paperLength(), 1560);
    // The logo is placed at dot (10, 10); the title follows at 230, below this 200-dot-tall logo.
    EXPECT_EQ(receipt.logoPosition(), QPoint(10, 10));
    EXPECT_EQ(receipt.logo().size(), QSize(350, 200));

    struct Expected {
        QString text;
        int y;
        ReceiptFont font;
    };
    // The body lines sit 30 apart, and the date follows at 590. Contact lines are 40 apart, and
    // the closing lines start 80 below the last line before them: 670 + 80 = 750, then 750 + 40 =
    // 790 for the final `ReceiptPrintY`.
    const std::vector<Expected> expected = {
        {QStringLiteral("  好邻居便利店"), 230, TitleFont},
        {QStringLiteral("     会员充值凭证 "), 390, NameFont},
        {QStringLiteral("会员卡号：1001"), 450, BodyFont},
        {QStringLiteral("-------------------------------"), 480, BodyFont},
        {QStringLiteral("日期：2026-12-12 09:30:05"), 590, BodyFont},
        {QStringLiteral("地址：长安街1号"), 630, BodyFont},
        {QStringLiteral("  电话：12345  "), 670, BodyFont},
        {QStringLiteral("谢谢惠顾"), 750, BodyFont},
    };
    ASSERT_EQ(receipt.texts().size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].text.toStdString());
        const ReceiptText &drawn = receipt.texts()[index];
        EXPECT_EQ(drawn.Text, expected[index].text);
        EXPECT_EQ(drawn.Position, QPoint(0, expected[index].y));
        EXPECT_EQ(drawn.Font, expected[index].font);
    }
    EXPECT_EQ(receipt.ReceiptPrintY, 790);
}

TEST_F(ReceiptFrameTest, EveryReceiptStartsAtTheFirstLineAndMayTrimItsLayoutLines)
{
    ReceiptLayout layout;
    layout.Title = QStringLiteral("店");
    layout.ContactLines = {QStringLiteral("  电话：12345  ")};
    ReceiptFrame frame = rechargeFrame();
    // The body jumps `ReceiptPrintY` far down; the date and layout lines must continue from there.
    frame.Body = [](Receipt &receipt) { receipt.ReceiptPrintY = 5000; };
    const Receipt first = ComposeReceipt(layout, frame);
    EXPECT_GT(first.ReceiptPrintY, 5000);

    // The second receipt starts again at `FirstLineY`, so each `ComposeReceipt` call begins from a
    // fresh position.
    frame.TrimLayoutLines = true;
    // Zero copies still gives one copy, and a zero paper length gives the fanfold page.
    frame.Copies = 0;
    frame.PaperLength = 0;
    const Receipt next = ComposeReceipt(layout, frame);
    // The title still gets its leading spaces, 4 for one character, while trimming strips the
    // spaces from the contact line.
    EXPECT_EQ(next.texts().front().Text, QStringLiteral("    店"));
    EXPECT_EQ(next.texts().front().Position.y(), Receipt::FirstLineY);
    EXPECT_EQ(next.lines().last(), QStringLiteral("电话：12345"));
    EXPECT_EQ(next.copies(), 1);
    EXPECT_EQ(next.pageSize().id(), QPageSize::FanFoldUS);
}

TEST_F(ReceiptFrameTest, LayoutFilesAreGbkOrUtf8AndMissingOnesAreEmpty)
{
    // The CRLF at the end is dropped from both files. The empty middle closing line is kept in
    // `ClosingLines` as an empty string. lxfs.ini and printlogo.bmp are not written, so the
    // contacts are empty and the logo is null.
    writeImagesFile(QStringLiteral("tit.ini"), *EncodeGbk(QStringLiteral("好邻居便利店\r\n")));
    writeImagesFile(QStringLiteral("endstr.ini"),
                    QStringLiteral("谢谢惠顾\r\n\r\n欢迎再来\r\n").toUtf8());

    const ReceiptLayout layout = ReadReceiptLayout(homePath());
    EXPECT_EQ(layout.Title, QStringLiteral("好邻居便利店"));
    EXPECT_TRUE(layout.ContactLines.isEmpty());
    EXPECT_EQ(layout.ClosingLines,
              QStringList({QStringLiteral("谢谢惠顾"), QString(), QStringLiteral("欢迎再来")}));
    EXPECT_TRUE(layout.Logo.isNull());

    const Receipt receipt = ComposeReceipt(layout, rechargeFrame());
    // The first four lines are the title, the name line and the two body lines. The empty closing
    // line does not appear among the drawn lines.
    EXPECT_EQ(receipt.lines().mid(4),
              QStringList({QStringLiteral("日期：2026-12-12 09:30:05"), QStringLiteral("谢谢惠顾"),
                           QStringLiteral("欢迎再来")}));
    // The closing lines start 80 below the date, at 670. The empty line is not drawn but still
    // takes its 40, which puts 欢迎再来 at 750.
    EXPECT_EQ(receipt.texts().back().Position.y(), 590 + 40 + 40 + 80);
}

TEST_F(ReceiptFrameTest, PrintDefaultReadsXpdyExactlyOrTrimmed)
{
    // With no xpdy.ini, neither rule prints by default.
    EXPECT_FALSE(ReceiptPrintedByDefault(homePath(), ReceiptDefaultRule::Exact));
    EXPECT_FALSE(ReceiptPrintedByDefault(homePath(), ReceiptDefaultRule::Trimmed));
    struct Case {
        QByteArray content;
        bool exact;
        bool trimmed;
    };
    // `Exact` accepts only the bare content "1". `Trimmed` also accepts it with surrounding blanks
    // or CRLF. "0" and "11" fail both rules. Each case overwrites the same file.
    for (const Case &test : {Case{"1", true, true}, Case{"1\r\n", false, true},
                             Case{" 1 ", false, true}, Case{"0", false, false},
                             Case{"11", false, false}}) {
        SCOPED_TRACE(test.content.toStdString());
        writeImagesFile(QStringLiteral("xpdy.ini"), test.content);
        EXPECT_EQ(ReceiptPrintedByDefault(homePath(), ReceiptDefaultRule::Exact), test.exact);
        EXPECT_EQ(ReceiptPrintedByDefault(homePath(), ReceiptDefaultRule::Trimmed), test.trimmed);
    }
}

TEST_F(ReceiptFrameTest, PrintBoxIsClearedAndDisabledWithoutAnyPrinter)
{
    // The default says print, but with no printer the box ends up cleared and disabled.
    writeImagesFile(QStringLiteral("xpdy.ini"), "1");
    printing::PdfPrinters printers;
    {
        QCheckBox box;
        SetUpReceiptPrintBox(&box, homePath(), ReceiptDefaultRule::Exact);
        EXPECT_FALSE(box.isChecked());
        EXPECT_FALSE(box.isEnabled());
    }

    // With the default off, the box stays enabled even without a printer; only when it is ticked
    // is it cleared and disabled.
    writeImagesFile(QStringLiteral("xpdy.ini"), "0");
    QCheckBox box;
    box.show();
    SetUpReceiptPrintBox(&box, homePath(), ReceiptDefaultRule::Exact);
    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(box.isEnabled());
    // The click is queued, and `processEvents` delivers it to the box.
    QMetaObject::invokeMethod(&box, "click", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(ReceiptFrameTest, PrintBoxFollowsXpdyWhenAPrinterExists)
{
    writeImagesFile(QStringLiteral("xpdy.ini"), "1\r\n");
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("小票机"), homePath(QStringLiteral("receipt.pdf")));
    QCheckBox exact;
    // "1\r\n" fails the `Exact` rule, so that box stays clear, while the `Trimmed` rule ticks its
    // box.
    SetUpReceiptPrintBox(&exact, homePath(), ReceiptDefaultRule::Exact);
    EXPECT_FALSE(exact.isChecked());
    QCheckBox trimmed;
    trimmed.show();
    SetUpReceiptPrintBox(&trimmed, homePath(), ReceiptDefaultRule::Trimmed);
    EXPECT_TRUE(trimmed.isChecked());
    // Two clicks untick and then tick the box again. With a printer present, ticking is not undone
    // and the box stays enabled.
    QMetaObject::invokeMethod(&trimmed, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(&trimmed, "click", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(trimmed.isChecked());
    EXPECT_TRUE(trimmed.isEnabled());
}
