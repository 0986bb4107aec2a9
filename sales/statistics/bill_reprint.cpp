/*
 * Reprints the receipt of the bill highlighted in the bill list. It reads the bill's fields and,
 * except for count-card bills, every row of the lines list, once it has checked that the current
 * line belongs to that bill. After a yes/no question it finds the receipt printer, reads the
 * member's card figures, composes the reprint from the layout under the app path and replays it on
 * the printer. Database errors while the bill is read give the choose-a-line message; errors while
 * printing count as a failed print.
 */
#include "sales/statistics/bill_reprint.h"

#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/printing/printers.h"
#include "platform/vcl/dialogs.h"
#include "sales/receipt_printing.h"
#include "sales/reprint_receipt.h"

#include <QPrinter>

#include <optional>

namespace {

const QString NoLineChosen = QStringLiteral("请点击选择单据，再点小票补打！");

ReprintBill billOf(const TDataset &bills, int row)
{
    // Each field is read as text from the one given row.
    const auto text = [&bills, row](const char *field) {
        return bills.text(row, QString::fromLatin1(field));
    };
    ReprintBill bill;
    bill.fdid = text("fdid");
    bill.czy = text("czy");
    bill.xffs = text("xffs");
    bill.jetype = text("jetype");
    bill.xfje = text("xfje");
    bill.xjje = text("xjje");
    bill.fkfs = text("fkfs");
    bill.sdjf = text("sdjf");
    // A date that fails to parse leaves xfrq as a null QDateTime and does not stop the reprint.
    bill.xfrq = datetime::ParseDateTime(bills.value(row, QStringLiteral("xfrq")).toString())
                    .value_or(QDateTime());
    return bill;
}

// The current line of the lines list belongs to the bill.
bool lineOfBillChosen(TDataset &lines, const QString &billNumber)
{
    const int row = lines.currentRow();
    if (row < 0 || row >= lines.recordCount())
        return false;
    // Both sides are trimmed, so padded values in either dataset still match.
    return lines.text(row, QStringLiteral("xfid")).trimmed() == billNumber.trimmed();
}

std::vector<SaleLine> linesOf(TDataset &lines)
{
    std::vector<SaleLine> result;
    // A closed lines list yields no lines instead of reading rows.
    const int count = lines.active() ? lines.recordCount() : 0;
    for (int row = 0; row < count; ++row) {
        SaleLine line;
        line.spmc = lines.text(row, QStringLiteral("spmc"));
        // Price, quantity and line total all go through StoredMoney, so even the quantity is held
        // as Money.
        line.dj = StoredMoney(lines.value(row, QStringLiteral("dj")));
        line.sl = StoredMoney(lines.value(row, QStringLiteral("sl")));
        line.hjje = StoredMoney(lines.value(row, QStringLiteral("hjje")));
        line.dzl = lines.text(row, QStringLiteral("dzl"));
        result.push_back(line);
    }
    return result;
}

// The member's card value and uses; empty texts when the member is gone.
void readMember(TdmSMS &module, const QString &memberId, ReprintContent &content)
{
    QSqlQuery member = RunStatement(module.connClient.database(),
                                    QStringLiteral("SELECT knje, hyje FROM Custom WHERE ID = ?"),
                                    {memberId.trimmed()});
    // Without a matching row, knje and hyje keep their earlier values, which are empty in a fresh
    // content.
    if (member.next()) {
        content.knje = FieldText(ColumnKind::Money, member.value(0));
        content.hyje = FieldText(ColumnKind::Money, member.value(1));
    }
}

} // namespace

void ReprintCurrentBill(TdmSMS &module)
{
    TDataset &bills = module.spxfshowADOQuery;
    if (!bills.active())
        return;
    ReprintContent content;
    QString memberId;
    try {
        if (bills.isEmpty()) {
            vcl::MessageBox(QStringLiteral("单据无数据，无法打印！"), vcl::CaptionNoticeInfo);
            return;
        }
        const int row = bills.currentRow();
        // No valid current row ends quietly, with no message.
        if (row < 0 || row >= bills.recordCount())
            return;
        content.bill = billOf(bills, row);
        // Count-card bills skip the line check and print without lines. Any other bill needs one
        // of its own lines to be current in the lines list.
        if (!IsCountCardBill(content.bill)
            && !lineOfBillChosen(module.spxfshowXJ, content.bill.fdid)) {
            vcl::MessageBox(NoLineChosen, vcl::CaptionNoticeInfo);
            return;
        }
        const QString operatorName = bills.text(row, QStringLiteral("czy1")).trimmed();
        // A blank operator on the bill falls back to the session's current operator.
        content.operatorName = operatorName.isEmpty() ? Session.CurrentOperator : operatorName;
        content.simple = MainWindowState.ReceiptStyle == 2;
        if (!IsCountCardBill(content.bill))
            content.lines = linesOf(module.spxfshowXJ);
        // The member ID is kept outside the try, because readMember runs only after the question
        // and the printer check.
        memberId = bills.text(row, QStringLiteral("hykh"));
    } catch (const DatabaseError &) {
        vcl::MessageBox(NoLineChosen, vcl::CaptionNoticeInfo);
        return;
    }

    // The question shows the bill's czy text; any answer but Yes cancels before the printer is
    // even looked up.
    if (vcl::MessageBox(QStringLiteral("确定要补打 ") + content.bill.czy +
                            QStringLiteral(" 客户的单据小票 吗？"),
                        vcl::CaptionQuestion, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;

    const QString printerName = MainWindowState.PrinterSettings.ReceiptPrinterName;
    const std::unique_ptr<QPrinter> printer =
        printerName.trimmed().isEmpty() ? nullptr : printing::PrinterByName(printerName);
    if (!printer) {
        vcl::MessageBox(QStringLiteral("打印机不存在，请检测打印机是否开启！"),
                        vcl::CaptionNoticeInfo);
        return;
    }
    bool printed = false;
    try {
        readMember(module, memberId, content);
        const Receipt receipt =
            ComposeReprintReceipt(ReadReceiptLayout(Session.AppPath), content);
        // The result of ReplayReceipt alone decides between the failure message and the success
        // message.
        printed = ReplayReceipt(receipt, *printer);
    } catch (const DatabaseError &) {
        printed = false;
    }
    if (!printed) {
        vcl::MessageBox(ReceiptPrintErrorText, vcl::CaptionNotice);
        return;
    }
    vcl::MessageBox(QStringLiteral("小票补打成功！"), vcl::CaptionNotice);
}
