/*
 * Composes a reprint of a stored bill in the shared receipt frame. A count-card bill prints the
 * member's uses. Any other bill prints its goods lines, totals summed here from those lines, and
 * payment rows through the sale receipt helpers. The paper length grows with the goods lines, and
 * the frame takes the bill's date and a copy count of 0.
 */
#include "sales/reprint_receipt.h"

#include "sales/receipt_frame.h"
#include "sales/sale_receipt.h"

namespace {

const ReceiptFont Regular{QStringLiteral("黑体"), 9, false};
const ReceiptFont Bold{QStringLiteral("黑体"), 9, true};
const ReceiptFont Total{QStringLiteral("黑体"), 12, true};

QString nameLine(const ReprintContent &content)
{
    // A count-card bill has the same name line in both styles.
    if (IsCountCardBill(content.bill))
        return QStringLiteral("     次数消费模式(补) ");
    return content.simple ? QStringLiteral("      消费凭证(补)  ")
                          : QStringLiteral("     会员消费凭证(补)  ");
}

void printCountCardBody(Receipt &receipt, const ReprintContent &content)
{
    const QString unit = QStringLiteral("次    ");
    // bill.czy is printed as the member's name, after the label 会员名称：.
    PrintMemberReceiptHead(receipt, content.operatorName, content.bill.fdid, content.bill.czy,
                           QStringLiteral("会员名称："));
    receipt.PrintWrapped(QStringLiteral("当前消费次数：  ") + content.bill.xfje + unit, 40);
    receipt.PrintWrapped(QStringLiteral("实时卡内次数：  ") + content.knje + unit, 40);
    receipt.PrintWrapped(QStringLiteral("已经消费次数：  ") + content.hyje + unit, 40);
    receipt.PrintLine(ReceiptRule, 25);
}

void printGoodsBody(Receipt &receipt, const ReprintContent &content)
{
    const ReprintBill &bill = content.bill;
    PrintSaleHead(receipt, content.simple, content.operatorName, bill.fdid,
                  QStringLiteral("会员名称：") + bill.czy);
    Money quantity;
    Money discount;
    Money total;
    for (const SaleLine &line : content.lines) {
        PrintSaleLine(receipt, line);
        // Totals come from the lines, not the bill. Each line's discount is price × quantity minus
        // its amount: 10 × 3 − 27 adds 3.
        quantity += line.sl;
        discount += line.dj.multipliedBy(line.sl) - line.hjje;
        total += line.hjje;
    }
    receipt.PrintLine(ReceiptRule, 20);
    receipt.PrintLine(QStringLiteral("数量：") + quantity.toText() +
                          QStringLiteral("    折扣金额：") + WithCents(discount.toText()),
                      40);
    receipt.SetFont(Total);
    receipt.PrintLine(QStringLiteral("总金额：") + WithCents(total.toText()), 40);
    receipt.SetFont(Bold);
    // The balance appears only in the full style and never for 零散客户.
    if (!content.simple && bill.czy != QStringLiteral("零散客户"))
        receipt.PrintLine(QStringLiteral("实时卡内余额：  ") + content.knje +
                              QStringLiteral("元    "),
                          40);
    receipt.SetFont(Regular);
    receipt.PrintLine(ReceiptRule, 20);
    const QString kind = bill.jetype.trimmed();
    if (!content.simple)
        receipt.PrintLine(QStringLiteral("付款类型：") + kind, 30);
    // Payment rows print in both styles.
    PrintPaymentRows(receipt, kind, bill.fkfs, bill.xjje, bill.sdjf);
}

} // namespace

bool IsCountCardBill(const ReprintBill &bill)
{
    return bill.xffs.trimmed() == QStringLiteral("计次卡");
}

int ReprintPaperLength(bool simple, int lineCount)
{
    // For example, 3 lines in the simple style give 3 × 155 + 1520 = 1985.
    return lineCount * 155 + (simple ? 1520 : 1650);
}

Receipt ComposeReprintReceipt(const ReceiptLayout &layout, const ReprintContent &content)
{
    const bool countCard = IsCountCardBill(content.bill);
    ReceiptFrame frame = MakeReceiptFrame(
        0, ReprintPaperLength(content.simple, countCard ? 0 : int(content.lines.size())),
        nameLine(content), content.bill.xfrq);
    frame.Body = [&content, countCard](Receipt &receipt) {
        if (countCard)
            printCountCardBody(receipt, content);
        else
            printGoodsBody(receipt, content);
    };
    return ComposeReceipt(layout, frame);
}
