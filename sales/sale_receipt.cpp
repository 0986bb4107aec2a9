/*
 * Prints the sale receipt and the pieces that the reprint shares with it: a head, one block per
 * goods line, and payment rows chosen by payment kind. ComposeSaleReceipt gives the frame a body
 * that prints the head and each line while summing whole quantities. It then prints the tail with
 * the summary's discount, total, balance, points and payment. Amount texts without a decimal point
 * get a cents suffix through WithCents.
 */
#include "sales/sale_receipt.h"

#include "sales/receipt_frame.h"

namespace {

const ReceiptFont Regular{QStringLiteral("黑体"), 9, false};
const ReceiptFont Bold{QStringLiteral("黑体"), 9, true};
const ReceiptFont Total{QStringLiteral("黑体"), 12, true};
const QString WalkInCustomer = QStringLiteral("零散客户");

void printHead(Receipt &receipt, const SaleReceiptContent &content)
{
    // A blank card number prints 无卡客户.
    const QString card = content.cardNumber.trimmed().isEmpty() ? QStringLiteral("无卡客户")
                                                                 : content.cardNumber;
    PrintSaleHead(receipt, content.simple, content.operatorName, content.billNumber,
                  QStringLiteral("会员卡号：") + card);
}

void printTail(Receipt &receipt, const SaleReceiptContent &content, qint64 totalQuantity)
{
    const Tzprint &summary = content.summary;
    receipt.PrintLine(ReceiptRule, 20);
    // The quantity is the caller's sum of whole parts; discount and total come from the summary's
    // texts.
    receipt.PrintLine(QStringLiteral("数量：") + QString::number(totalQuantity) +
                          QStringLiteral("    折扣金额：") + WithCents(summary.DiscountText),
                      40);
    receipt.SetFont(Total);
    receipt.PrintLine(QStringLiteral("总金额：") + WithCents(summary.AmountDueText), 40);
    // The balance appears only in the full style and never for 零散客户.
    if (!content.simple && content.memberName != WalkInCustomer) {
        receipt.SetFont(Bold);
        receipt.PrintLine(QStringLiteral("卡内余额:  ") + content.balanceText +
                              QStringLiteral(" 元"),
                          40);
    }
    // When shown, both point rows print: the points earned and the new total on the card.
    if (content.showPoints) {
        receipt.SetFont(Bold);
        receipt.PrintLine(QStringLiteral("获得积分:  ") + QString::number(content.pointsEarned) +
                              QStringLiteral(" 分"),
                          30);
        receipt.PrintLine(QStringLiteral("卡内积分共:  ") + QString::number(content.newPoints) +
                              QStringLiteral(" 分"),
                          30);
    }
    receipt.SetFont(Regular);
    receipt.PrintLine(ReceiptRule, 20);
    if (!content.simple)
        receipt.PrintLine(QStringLiteral("付款类型：") + summary.PaymentKind, 30);
    PrintPaymentRows(receipt, summary.PaymentKind, summary.CardPaidText, summary.CashPaidText,
                     summary.ChangeText);
}

} // namespace

QString WithCents(const QString &text, const QString &suffix)
{
    // Adds the suffix only when the text has no '.': 12 gets it, 12.5 stays as it is.
    return text.contains(u'.') ? text : text + suffix;
}

void PrintSaleHead(Receipt &receipt, bool simple, const QString &operatorName,
                   const QString &billNumber, const QString &memberLine)
{
    receipt.SetFont(Regular);
    // The simple style keeps only the column heading between rules.
    if (!simple) {
        receipt.PrintLine(QStringLiteral("操作员：") + operatorName, 25);
        receipt.PrintLine(ReceiptRule, 20);
        receipt.PrintLine(QStringLiteral("单据编号：") + billNumber, 25);
        receipt.PrintLine(memberLine, 25);
    }
    receipt.PrintLine(ReceiptRule, 20);
    receipt.PrintLine(QStringLiteral("  数货号    数量    价格 "), 25);
    receipt.PrintLine(ReceiptRule, 25);
}

void PrintSaleLine(Receipt &receipt, const SaleLine &line)
{
    receipt.SetFont(Bold);
    receipt.PrintLine(QStringLiteral("商品名称：") + line.spmc.trimmed(), 40);
    receipt.SetFont(Regular);
    receipt.PrintLine(QStringLiteral("单价:") + line.dj.toText() + QStringLiteral("元") +
                          QStringLiteral("  数量:") + line.sl.toText() +
                          QStringLiteral("  折扣:") + line.dzl,
                      40);
    // The saving is price × quantity minus the line's amount: 10 × 3 − 27 gives 3.
    const Money saved = line.dj.multipliedBy(line.sl) - line.hjje;
    receipt.PrintLine(QStringLiteral("优惠:") + saved.toText() + QStringLiteral("元  实收:") +
                          line.hjje.toText() + QStringLiteral("元"),
                      40);
}

void PrintPaymentRows(Receipt &receipt, const QString &kind, const QString &card,
                      const QString &cash, const QString &change)
{
    // Each kind has its own spacing. A card text without '.' gets ".00 ".
    if (kind == QStringLiteral("储值卡支付")) {
        receipt.PrintLine(card.contains(u'.') ? QStringLiteral("储值卡支付：") + card
                                              : QStringLiteral("储值卡支付： ") + card +
                                                    QStringLiteral(".00 "),
                          40);
    } else if (kind == QStringLiteral("联合支付")) {
        receipt.PrintLine(QStringLiteral("储值卡支付： ") + WithCents(card, QStringLiteral(".00 ")),
                          30);
        receipt.PrintLine(QStringLiteral("现金支付:") + cash + QStringLiteral("  找零:  ") +
                              WithCents(change),
                          40);
    } else if (kind == QStringLiteral("现金支付") || kind == QStringLiteral("银行卡支付")) {
        const QString label = kind + QStringLiteral("：");
        receipt.PrintLine(change.contains(u'.')
                              ? label + cash + QStringLiteral("  找零： ") + change
                              : label + cash + QStringLiteral("  找零：  ") + change +
                                    QStringLiteral(".00"),
                          40);
    }
}

int SaleReceiptPaperLength(bool simple, int lineCount)
{
    // For example, 2 lines in the full style give 2 × 155 + 1680 = 1990.
    return lineCount * 155 + (simple ? 1550 : 1680);
}

Receipt ComposeSaleReceipt(const ReceiptLayout &layout, const SaleReceiptContent &content)
{
    ReceiptFrame frame = MakeReceiptFrame(
        content.copies, SaleReceiptPaperLength(content.simple, int(content.lines.size())),
        content.simple ? QStringLiteral("      消费凭证 ") : QStringLiteral("     会员消费凭证 "),
        content.date);
    frame.TrimLayoutLines = true;
    frame.Body = [&content](Receipt &receipt) {
        printHead(receipt, content);
        qint64 totalQuantity = 0;
        for (const SaleLine &line : content.lines) {
            PrintSaleLine(receipt, line);
            // Only whole parts are summed, so a quantity of 2.5 adds 2.
            totalQuantity += line.sl.wholePart();
        }
        printTail(receipt, content, totalQuantity);
    };
    return ComposeReceipt(layout, frame);
}
