/*
 * Builds the count-card receipt and SMS text from one CountCardFacts, so the printed receipt and
 * the message show the same figures.
 */
#include "sales/count_card_receipt.h"

#include "sales/consumption_sms.h"
#include "sales/receipt_frame.h"
#include "sales/receipt_layout.h"

Receipt ComposeCountCardReceipt(const QString &appPath, int copies, const CountCardFacts &facts)
{
    ReceiptFrame frame =
        MakeReceiptFrame(copies, 1520, QStringLiteral("     次数消费模式 "), facts.time);
    // Prints the member head, then the uses and the remaining uses wrapped at 40, then the
    // consumed uses and the rule at 25.
    frame.Body = [&facts](Receipt &receipt) {
        const QString unit = QStringLiteral("次    ");
        PrintMemberReceiptHead(receipt, facts.operatorName, facts.billNumber, facts.cardNumber);
        receipt.PrintWrapped(QStringLiteral("当前消费次数：  ") + facts.uses + unit, 40);
        receipt.PrintWrapped(QStringLiteral("卡内剩余次数：  ") + facts.remainingAfter + unit, 40);
        receipt.PrintWrapped(QStringLiteral("已消费次数：    ") + facts.consumed + unit, 25);
        receipt.PrintLine(ReceiptRule, 25);
    };
    return ComposeReceipt(ReadReceiptLayout(appPath), frame);
}

QString CountCardSmsText(const QString &messageTemplate, const CountCardFacts &facts)
{
    QString text = messageTemplate;
    text.replace(QStringLiteral("<%消费时间%>"), facts.time.date().toString(u"yyyy年MM月dd日"));
    // The money placeholders carry counts here: the uses for <%消费金额%> and the uses remaining for
    // <%卡内金额%>.
    text.replace(QStringLiteral("<%消费金额%>"), facts.uses.trimmed());
    text.replace(QStringLiteral("<%卡内金额%>"), facts.remainingAfter.trimmed());
    text.replace(QStringLiteral("<%次/元%>"), QStringLiteral("次"));
    // The full-width bracket spelling of the unit placeholder is replaced as well as the ASCII
    // one.
    text.replace(QStringLiteral("《%次/元%》"), QStringLiteral("次"));
    text.replace(QStringLiteral("<%手机号%>"), facts.mobile.trimmed());
    ReplaceNamePlaceholders(text, facts.memberName);
    return text;
}
