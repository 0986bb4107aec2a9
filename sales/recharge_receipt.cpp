/*
 * Builds the member-recharge receipt and its SMS from one RechargeFacts. The receipt body fills
 * the shared frame under the stored layout, and the SMS replaces a template's placeholders.
 */
#include "sales/recharge_receipt.h"

#include "sales/consumption_sms.h"
#include "sales/receipt_frame.h"
#include "sales/receipt_layout.h"

Receipt ComposeRechargeReceipt(const QString &appPath, int copies, const RechargeFacts &facts)
{
    // 1560 is the paper length handed to the frame, and facts.time is the receipt's date.
    ReceiptFrame frame =
        MakeReceiptFrame(copies, 1560, QStringLiteral("     会员充值凭证 "), facts.time);
    frame.Body = [&facts](Receipt &receipt) {
        // Balances and the credited value are uses on a count card and money otherwise; the paid
        // amount is always money.
        const QString unit = facts.countCard ? QStringLiteral("次    ") : QStringLiteral("元    ");
        PrintMemberReceiptHead(receipt, facts.operatorName, facts.billNumber, facts.cardNumber);
        receipt.PrintWrapped(QStringLiteral("充值前金额：    ") + facts.balanceBefore + unit, 40);
        receipt.PrintWrapped(QStringLiteral("充值后金额：    ") + facts.balanceAfter + unit, 40);
        receipt.PrintWrapped(QStringLiteral("充值金额：    ") + facts.paid + QStringLiteral("元    "),
                             40);
        // A count card shows the uses put on the card; otherwise the credited money, which can
        // differ from paid under a bonus scheme.
        receipt.PrintWrapped(facts.countCard
                                 ? QStringLiteral("充值次数：    ") + facts.credited + unit
                                 : QStringLiteral("实际金额：    ") + facts.credited + unit,
                             25);
        receipt.PrintLine(ReceiptRule, 25);
    };
    return ComposeReceipt(ReadReceiptLayout(appPath), frame);
}

QString RechargeSmsText(const QString &messageTemplate, const RechargeFacts &facts)
{
    QString text = messageTemplate;
    // Only the date part of the recharge time goes into the SMS.
    text.replace(QStringLiteral("<%充值时间%>"), facts.time.date().toString(u"yyyy年MM月dd日"));
    ReplaceNamePlaceholders(text, facts.memberName);
    text.replace(QStringLiteral("<%手机号%>"), facts.mobile.trimmed());
    // The credited value takes its unit, uses or money, from the card kind.
    text.replace(QStringLiteral("<%充值金额/次数%>"),
                 facts.credited.trimmed() +
                     (facts.countCard ? QStringLiteral("次") : QStringLiteral("元")));
    return text;
}
