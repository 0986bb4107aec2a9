/*
 * Records one count-card use as a single transaction. It reads the remaining uses, takes the uses
 * off knje and adds them to hyje, and writes a card-ledger row and a bill. It prepares the SMS and
 * the receipt without sending or printing either. A failure reports whether the deduction itself
 * or something after it failed, and the outcome is cleared so nothing prepared escapes.
 */
#include "sales/count_card_use.h"

#include "core/account_state.h"
#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/card_ledger.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "data/timestamp.h"
#include "data/transaction.h"
#include "platform/vcl/clock.h"
#include "sales/count_card_receipt.h"
#include "sales/uxfxxado.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Uses are stored as Money in knje. A missing member throws and rolls back the use.
Money remainingUses(TdmSMS &module, qint64 id)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {id});
    if (!query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(id));
    return StoredMoney(query.value(0));
}

// The member row and its ledger row; the uses before.
Money deduct(TdmSMS &module, const CountCardUseRequest &request, const QDateTime &time,
             const QString &billNumber)
{
    // The remaining uses are read before the update, so the ledger row carries them as its balance
    // before. Example: 10 before and 3 uses give a ledger amount of -3 and a note with 7
    // remaining.
    const Money before = remainingUses(module, request.memberId);
    const QSqlQuery update = RunStatement(
        module.connClient.database(),
        QStringLiteral("UPDATE Custom SET hyje = COALESCE(hyje, 0) + ?, "
                       "knje = COALESCE(knje, 0) - ?, xfsj = ? WHERE ID = ?"),
        {MoneyValue(request.uses), MoneyValue(request.uses), datetime::StoredDateTime(time),
         request.memberId});
    // Anything but exactly one updated row throws and rolls back the use.
    if (update.numRowsAffected() != 1)
        throw DatabaseError(QStringLiteral("会员次数未能更新。"));
    const QString uses = request.uses.toText();
    AppendCardLedgerRow(module.connClient,
                        {request.cardNumber, QString::number(request.memberId),
                         request.memberName, time, -request.uses, -request.uses, before,
                         QStringLiteral("手动-计次消费扣款"),
                         uses + QStringLiteral("    单号:") + billNumber +
                             QStringLiteral("    计次消费后剩余：") +
                             (before - request.uses).toText()});
    return before;
}

void writeBill(TdmSMS &module, const CountCardUseRequest &request, const CountCardFacts &facts,
               Money remainingAfter)
{
    Ttempxfxx bill;
    // hykh gets the member ID as a number, not the card number. jsrjf gets the uses remaining
    // after.
    bill.hykh = QString::number(request.memberId);
    bill.xfje = request.uses;
    bill.xfrq = datetime::DateText(facts.time.date()) + u' ' + datetime::TimeText(facts.time.time());
    bill.dzhje = request.uses;
    bill.bz = request.remark;
    bill.czy = request.memberName;
    bill.jsrjf = remainingAfter;
    bill.fdid = facts.billNumber;
    bill.xffs = QStringLiteral("计次卡");
    RecordValues values = bill.ColumnValues();
    values.emplace_back(QStringLiteral("czy1"), facts.operatorName);
    InsertRow(module.connClient.database(), Txfxx::TableName, values);
}

} // namespace

std::optional<Money> CountCardUses(const QString &text)
{
    // Only 1 to 9 digits pass, so signs, decimals and spaces inside the text are refused. Example:
    // "007" gives 7, while "0" or "000" gives nothing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const Money uses = Money::fromWhole(trimmed.toLongLong());
    if (uses.isZero())
        return std::nullopt;
    return uses;
}

CountCardUseOutcome RunCountCardUse(TdmSMS &module, const CountCardUseRequest &request)
{
    CountCardUseOutcome outcome;
    // Starts at Deduction and moves to Later once deduct returns, so a throw afterwards is
    // reported as Later even though the deduction is rolled back too.
    CountCardUseFailure stage = CountCardUseFailure::Deduction;
    try {
        InTransaction(module.connClient, [&] {
            CountCardFacts facts;
            facts.time = vcl::Now();
            // The bill number is "XFJC" followed by the timestamp text, and the ledger note
            // repeats it.
            facts.billNumber = QStringLiteral("XFJC") + TimestampText();
            const Money before = deduct(module, request, facts.time, facts.billNumber);
            stage = CountCardUseFailure::Later;
            const Money after = before - request.uses;
            facts.operatorName = Session.CurrentOperator;
            facts.cardNumber = request.cardNumber;
            facts.memberName = request.memberName;
            facts.mobile = request.mobile.trimmed();
            facts.uses = request.uses.toText();
            facts.remainingAfter = after.toText();
            facts.consumed = request.consumedText;
            module.WriteOperationLog(QStringLiteral("计次卡消费：") + request.memberName +
                                     QStringLiteral("  次数 ：") + facts.uses);
            if (AccountSettings.ConsumptionSmsOn)
                outcome.sms = PendingTriggeredSms{
                    facts.mobile, CountCardSmsText(AccountSettings.ConsumptionSmsTemplate, facts)};
            writeBill(module, request, facts, after);
            const QString printer = MainWindowState.PrinterSettings.ReceiptPrinterName;
            // Set whenever no printer is named, whether or not a receipt was asked for.
            outcome.clearReceiptBox = printer.trimmed().isEmpty();
            if (request.printReceipt && !outcome.clearReceiptBox)
                outcome.receipt = ComposeCountCardReceipt(
                    Session.AppPath, MainWindowState.SystemOptions.CountCardCopies, facts);
        });
    } catch (const std::exception &error) {
        // Drops any SMS or receipt composed before the throw.
        outcome = CountCardUseOutcome{};
        outcome.failure = stage;
        outcome.detail = QString::fromStdString(error.what());
    }
    return outcome;
}
