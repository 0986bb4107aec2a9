/*
 * Commits a member recharge. RunRecharge parses the typed paid and credited amounts first. Then,
 * in one transaction on connClient, it raises the stored balance, reads it back, writes the
 * card-ledger row and composes the SMS and receipt into the outcome. The observer, when given, is
 * called with steps 1 to 4 in order. Any exception, from parsing or inside the transaction, resets
 * the outcome and keeps only its message. A caller therefore gets either a committed outcome or an
 * empty one with a detail.
 */
#include "sales/recharge_transaction.h"

#include "core/account_state.h"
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
#include "sales/recharge_receipt.h"
#include "sales/recharge_scheme.h"

#include <QSqlQuery>

namespace {

struct MemberBalance {
    Money balance;
    QString mobile;
};

MemberBalance readMember(TdmSMS &module, qint64 id)
{
    // Reads balance and mobile of one member. A missing row throws, which rolls back the
    // transaction around it.
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT knje, sj FROM Custom WHERE ID = ?"), {id});
    if (!query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(id));
    return {StoredMoney(query.value(0)), query.value(1).toString().trimmed()};
}

Money amountOf(const QString &text)
{
    // A text that is no amount throws, quoting the untrimmed text.
    const std::optional<Money> amount = Money::tryParse(text.trimmed());
    if (!amount)
        throw DatabaseError(QStringLiteral("金额“%1”无效。").arg(text));
    return *amount;
}

} // namespace

QString RechargeLedgerKind(const RechargeRequest &request)
{
    // For example, kind 计次卡 with 10 before the bonus and 12 credited gives 手动-计次卡赠送前为10赠送后为12.
    QString kind = QStringLiteral("手动-") + request.kind;
    if (request.creditedBeforeBonus) {
        kind += QStringLiteral("赠送前为") + *request.creditedBeforeBonus +
                QStringLiteral("赠送后为") + request.credited;
    }
    return kind;
}

RechargeOutcome RunRecharge(TdmSMS &module, const RechargeRequest &request,
                            const RechargeStepObserver &observer)
{
    RechargeOutcome outcome;
    int step = 0;
    // step is shared across calls, so the observer sees 1, 2, 3, 4.
    const auto reached = [&] {
        if (observer)
            observer(++step);
    };
    try {
        // Both amounts are parsed before the transaction, so a bad amount fails without touching
        // the database.
        const Money paid = amountOf(request.paid);
        const Money credited = amountOf(request.credited);
        InTransaction(module.connClient, [&] {
            reached();
            const MemberBalance before = readMember(module, request.memberId);
            // The balance is raised in SQL from its stored value; COALESCE makes a NULL balance
            // count as 0.
            const QSqlQuery raise = RunStatement(
                module.connClient.database(),
                QStringLiteral("UPDATE Custom SET knje = COALESCE(knje, 0) + ? WHERE ID = ?"),
                {MoneyValue(credited), request.memberId});
            // Any count other than exactly one changed row throws and rolls back.
            if (raise.numRowsAffected() != 1)
                throw DatabaseError(QStringLiteral("会员余额未能更新。"));
            reached();
            // The balance after is read back from the row, so receipt, SMS and ledger show what is
            // stored rather than a computed sum.
            const MemberBalance after = readMember(module, request.memberId);
            RechargeFacts facts;
            facts.operatorName = Session.CurrentOperator;
            facts.cardNumber = request.cardNumber;
            facts.memberName = request.memberName;
            facts.mobile = after.mobile;
            facts.balanceBefore = before.balance.toText();
            facts.balanceAfter = after.balance.toText();
            facts.paid = request.paid.trimmed();
            facts.credited = request.credited.trimmed();
            facts.countCard = request.kind == CountCardKind;
            facts.time = vcl::Now();
            // The SMS is only composed here; outcome.sms carries it to the caller.
            if (AccountSettings.RechargeSmsOn)
                outcome.sms = PendingTriggeredSms{
                    after.mobile, RechargeSmsText(AccountSettings.RechargeSmsTemplate, facts)};
            // The ledger row holds the parsed paid and credited amounts and the balance before the
            // raise. The balance after is appended to the remark.
            AppendCardLedgerRow(module.connClient,
                                {request.cardNumber, QString::number(request.memberId),
                                 request.memberName, facts.time, paid, credited, before.balance,
                                 RechargeLedgerKind(request),
                                 request.remark + QStringLiteral("充值后金额为：") +
                                     facts.balanceAfter});
            reached();
            // The bill number is made after the ledger row and used only on the receipt.
            facts.billNumber = QStringLiteral("XFJC") + TimestampText();
            const QString printer = MainWindowState.PrinterSettings.ReceiptPrinterName;
            // An unset receipt printer tells the caller to clear its box and also skips composing
            // the receipt and the log line.
            outcome.clearReceiptBox = printer.trimmed().isEmpty();
            if (request.printReceipt && !outcome.clearReceiptBox) {
                outcome.receipt = ComposeRechargeReceipt(
                    Session.AppPath, MainWindowState.SystemOptions.RechargeCopies, facts);
                // The operation log line goes with a printed receipt only.
                module.WriteOperationLog(QStringLiteral("客户") + request.memberName +
                                         QStringLiteral("充值") + facts.paid);
            }
            reached();
        });
        // Set only after InTransaction returns without throwing.
        outcome.committed = true;
    } catch (const std::exception &error) {
        // Resetting drops any receipt, SMS or box flag filled in before the failure.
        outcome = RechargeOutcome{};
        outcome.detail = QString::fromStdString(error.what());
    }
    return outcome;
}
