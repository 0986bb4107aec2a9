/*
 * Carries out the return of a consumption bill (消单退款) and answers the return window's questions
 * about it. RunBillReturn runs one BillReturnRun inside InTransaction on connClient. Its run
 * method first reads the bill again and refuses a returned bill or a refund way the bill does not
 * offer. It then goes in a fixed order: the refund and the member totals, the bill marked and its
 * xsygj rows deleted, each line back into stock, and last the document header carrying the summed
 * line quantity. Failures leave as exceptions. Stopped carries a specific result, and any other
 * std::exception becomes Failed with its text kept in detail. ReadReturnedBill, RefundWays,
 * RefundAmount, ReceivedText and OperatorPasswordMatches work outside that transaction.
 */
#include "sales/bill_return.h"

#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/card_ledger.h"
#include "data/database_error.h"
#include "data/password_hash.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/transaction.h"
#include "platform/vcl/clock.h"
#include "sales/document_lines.h"
#include "sales/sale_figures.h"
#include "sales/uspjhado_NET.h"

#include <QSqlQuery>

#include <exception>

namespace {

const QString CountCardBill = QStringLiteral("计次卡");
const QString CashPayment = QStringLiteral("现金支付");
const QString NoCardMember = QStringLiteral("无卡会员");

struct MemberCard {
    QString hykh;
    QString khmc;
};

// Why the return stopped inside the transaction.
struct Stopped {
    BillReturnResult result;
};

// Throws when no Custom row has the ID. The card number comes back trimmed.
MemberCard readMember(TdmSMS &module, qint64 id)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT hykh, khmc FROM Custom WHERE ID = ?"), {id});
    if (!query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(id));
    return {query.value(0).toString().trimmed(), query.value(1).toString()};
}

Money cardBalance(TdmSMS &module, qint64 id)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {id});
    if (!query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(id));
    return StoredMoney(query.value(0));
}

// An ID that does not parse as an integer (for example "" or "12a") counts as missing without any
// query.
bool goodsExists(TdmSMS &module, const QString &goodsId)
{
    bool isNumber = false;
    const qint64 id = goodsId.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return false;
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT COUNT(*) FROM spxx WHERE ID = ?"), {id});
    return query.next() && query.value(0).toLongLong() > 0;
}

// A one-use run that holds references to the caller's module, request, observer and outcome.
// m_documentDate and m_refund are set in run before any step reads them.
class BillReturnRun {
public:
    BillReturnRun(TdmSMS &module, TDataModule1 &records, const BillReturnRequest &request,
                  const BillReturnStepObserver &observer, BillReturnOutcome &outcome)
        : m_module(module), m_records(records), m_request(request), m_observer(observer),
          m_outcome(outcome)
    {
    }

    void run();

private:
    void step(int number)
    {
        if (m_observer)
            m_observer(number);
    }
    void refundAndTotals(const ReturnedBill &bill);
    void markBill(const ReturnedBill &bill);
    qint64 returnLines();
    void appendHeader(qint64 quantity, const ReturnedBill &bill);

    TdmSMS &m_module;
    TDataModule1 &m_records;
    const BillReturnRequest &m_request;
    const BillReturnStepObserver &m_observer;
    BillReturnOutcome &m_outcome;
    QDateTime m_documentDate;
    Money m_refund;
};

// The bill's hykh, trimmed, is parsed as the Custom ID. Text that is not a number parses as 0.
void BillReturnRun::refundAndTotals(const ReturnedBill &bill)
{
    QSqlDatabase database = m_module.connClient.database();
    const qint64 memberId = bill.memberId.trimmed().toLongLong();
    const MemberCard member = readMember(m_module, memberId);
    // Every refund way other than RefundInCash credits the card, including RefundUsesToCard for a
    // count-card bill.
    const bool toCard = m_request.refundWay != RefundInCash;
    if (toCard) {
        // COALESCE makes a NULL balance count as 0, so a refund of 50 onto NULL leaves 50.
        RunStatement(database,
                     QStringLiteral("UPDATE Custom SET knje = COALESCE(knje, 0) + ? WHERE ID = ?"),
                     {MoneyValue(m_refund), memberId});
        m_module.WriteOperationLog(QStringLiteral("客户") + member.khmc +
                                   QStringLiteral("退款充值") + m_refund.toText());
    } else {
        m_module.WriteOperationLog(QStringLiteral("客户") + member.khmc +
                                   QStringLiteral("现金退款") + m_refund.toText());
    }

    // A count-card bill, or a system without points, gives back no points. Otherwise the points
    // that xfje earned come off hyjf, in the same statement that takes xfje off hyje.
    const bool points = bill.xffs != CountCardBill && !MainWindowState.NoPointsSystem;
    const qint64 taken = points ? PointsEarned(bill.xfje, Account.PointsDivisor) : 0;
    const QSqlQuery totals = RunStatement(
        database,
        QStringLiteral("UPDATE Custom SET hyje = COALESCE(hyje, 0) - ?, "
                       "hyjf = COALESCE(hyjf, 0) - ? WHERE ID = ?"),
        {MoneyValue(bill.xfje), taken, memberId});
    // Exactly one member row must change; anything else throws so nothing is kept.
    if (totals.numRowsAffected() != 1)
        throw DatabaseError(QStringLiteral("会员消费总额未能更新。"));
    const QDateTime now = vcl::Now();
    if (points) {
        m_module.InsertPointsRecord(bill.memberId, QString::number(-taken), member.khmc,
                                    BillReturnedKind, bill.fdid, bill.xfje.toText(), now);
    }
    if (toCard) {
        // The balance is read after the credit, so the ledger row shows the balance after the
        // refund. A member with no card number is recorded as 无卡会员.
        const Money after = cardBalance(m_module, memberId);
        AppendCardLedgerRow(m_module.connClient,
                            {member.hykh.isEmpty() ? NoCardMember : member.hykh, bill.memberId,
                             member.khmc, now, m_refund, m_refund, after,
                             QStringLiteral("退单-") + m_request.refundWay, m_request.reason});
    }
}

void BillReturnRun::markBill(const ReturnedBill &bill)
{
    // The old amounts go into the remark, together with the refund way, the reason and the old bz,
    // because the update below sets them all to zero.
    const QString detail = QStringLiteral("\r\n单据金额：") + bill.xfje.toText() +
                           QStringLiteral("\r\n现金金额：") + bill.xjje.toText() +
                           QStringLiteral("\r\n储值卡付款金额：") + bill.fkfs.toText() +
                           QStringLiteral("\r\n实收金额：") + bill.dzhje.toText() +
                           QStringLiteral("\r\n找补：") + bill.sdjf.toText();
    const QString remark = m_request.refundWay + QStringLiteral("-\r\n") + m_request.reason +
                           QStringLiteral("\r\n") + bill.bz + detail;
    const QVariant zero = MoneyValue(Money());
    // Setting jetype to BillReturnedKind is what makes a later run stop with AlreadyReturned.
    // Exactly one xfxx row must change.
    if (UpdateRow(m_module.connClient.database(), QStringLiteral("xfxx"), bill.id,
                  {{QStringLiteral("jetype"), BillReturnedKind},
                   {QStringLiteral("bz"), remark},
                   {QStringLiteral("xfje"), zero},
                   {QStringLiteral("xjje"), zero},
                   {QStringLiteral("fkfs"), zero},
                   {QStringLiteral("dzhje"), zero},
                   {QStringLiteral("sdjf"), zero},
                   {QStringLiteral("isqk"), YesNoValue(false)}}) != 1)
        throw DatabaseError(QStringLiteral("单据未能更新。"));
    // Removes the bill's rows in xsygj, keyed by its fdid.
    RunStatement(m_module.connClient.database(), QStringLiteral("DELETE FROM xsygj WHERE DH = ?"),
                 {bill.fdid});
}

// Sums sl over every line, whether restocked or not. Each line gets a document line, and only
// restocked lines get a movement. The observer hears step 2 once per line.
qint64 BillReturnRun::returnLines()
{
    qint64 quantity = 0;
    const DocumentStamp stamp{m_documentDate, m_request.operatorName, m_request.returnNumber};
    for (const DocumentLine &each : ReadDocumentLines(
             m_module, QStringLiteral("SELECT spid, spmc, dj, dzl, sl, hjje, bz FROM xfsp "
                                      "WHERE xfid = ? ORDER BY ID"),
             {m_request.billNumber})) {
        // Goods deleted since the sale come back without stock.
        const bool restock = goodsExists(m_module, each.spid);
        if (restock)
            ChangeStockCount(m_module, each.spid, each.sl);
        else
            m_outcome.goneGoods << each.spmc;
        m_module.WriteOperationLog(QStringLiteral("客户退货商品：") + each.spmc +
                                   QString::number(each.sl));
        quantity += each.sl;
        // A refused append throws, which ends the whole return as AppendFailed.
        if (!AppendDocumentLine(m_records.adosppljhxx, each, stamp))
            throw Stopped{BillReturnResult::AppendFailed};
        if (restock)
            AppendDocumentMovement(m_module, StockMovementKind::CustomerReturn, each, stamp);
        step(2);
    }
    return quantity;
}

void BillReturnRun::appendHeader(qint64 quantity, const ReturnedBill &bill)
{
    // The header's quantity is narrowed to int. Its total is the negated refund, so a refund of
    // 120 is written as -120. The bill's member name goes into gys.
    uspjhado_NET::Ttempspjh header(m_records.adosppljh1);
    header.rq = m_documentDate;
    header.sl = static_cast<int>(quantity);
    header.czy = m_request.operatorName;
    header.bz = m_request.reason + QStringLiteral(" 退款方式：") + m_request.refundWay;
    header.jhdh = m_request.returnNumber;
    header.gys = bill.memberName;
    header.shr = m_request.returner;
    header.heje = -m_refund;
    if (!header.AppendCustomerReturn())
        throw Stopped{BillReturnResult::AppendFailed};
}

void BillReturnRun::run()
{
    const std::optional<ReturnedBill> bill = ReadReturnedBill(m_module, m_request.billNumber);
    if (!bill)
        throw DatabaseError(QStringLiteral("找不到单据 %1。").arg(m_request.billNumber));
    // Checks come before any write, so a refused bill changes nothing.
    if (bill->jetype == BillReturnedKind)
        throw Stopped{BillReturnResult::AlreadyReturned};
    if (!RefundWays(*bill).contains(m_request.refundWay))
        throw DatabaseError(QStringLiteral("退款方式“%1”不适用于该单。").arg(m_request.refundWay));
    // The document date is the return date at midnight.
    m_documentDate = QDateTime(m_request.returnDate, QTime(0, 0));
    m_refund = RefundAmount(*bill);
    refundAndTotals(*bill);
    markBill(*bill);
    // Step 1 is reported after the member and the bill are done and before any line.
    step(1);
    appendHeader(returnLines(), *bill);
}

} // namespace

std::optional<ReturnedBill> ReadReturnedBill(TdmSMS &module, const QString &billNumber)
{
    // Only the first row by ID with that fdid is read. The value indexes follow the SELECT's
    // column order.
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID, fdid, hykh, czy, xffs, jetype, bz, xfje, sdjf, dzhje, xjje, "
                       "fkfs, isqk FROM xfxx WHERE fdid = ? ORDER BY ID LIMIT 1"),
        {billNumber});
    if (!query.next())
        return std::nullopt;
    ReturnedBill bill;
    bill.id = query.value(0).toLongLong();
    bill.fdid = query.value(1).toString();
    bill.memberId = query.value(2).toString();
    bill.memberName = query.value(3).toString();
    bill.xffs = query.value(4).toString();
    bill.jetype = query.value(5).toString();
    bill.bz = query.value(6).toString();
    bill.xfje = StoredMoney(query.value(7));
    bill.sdjf = StoredMoney(query.value(8));
    bill.dzhje = StoredMoney(query.value(9));
    bill.xjje = StoredMoney(query.value(10));
    bill.fkfs = StoredMoney(query.value(11));
    bill.onAccount = StoredYesNo(query.value(12));
    return bill;
}

QStringList RefundWays(const ReturnedBill &bill)
{
    // For example, a card-paid bill that is not on account offers {RefundToCard, RefundInCash},
    // with the card preselected.
    if (bill.xffs == CountCardBill)
        return {RefundUsesToCard};
    // The cash check looks at jetype, not xffs.
    if (bill.jetype == CashPayment || bill.onAccount)
        return {RefundInCash};
    return {RefundToCard, RefundInCash};
}

Money RefundAmount(const ReturnedBill &bill)
{
    // A default Money is returned for a bill on account.
    return bill.onAccount ? Money() : bill.xfje;
}

// Picks the received figure by payment. A bill that matches none of the cases shows both its card
// part and its cash part.
QString ReceivedText(const ReturnedBill &bill)
{
    if (bill.xffs == CountCardBill)
        return bill.dzhje.toText();
    if (bill.jetype == CashPayment)
        return bill.xjje.toText();
    if (bill.jetype == QStringLiteral("储值卡支付"))
        return bill.fkfs.toText();
    return QStringLiteral("储值卡金额：") + bill.fkfs.toText() + QStringLiteral("  现金：") +
           bill.xjje.toText();
}

bool OperatorPasswordMatches(TdmSMS &module, const QString &typed)
{
    // The operator name is trimmed and matched ignoring case. Any matching row whose stored
    // password fits is enough, and no row gives false.
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT czymm FROM czyb WHERE czyname = ? COLLATE NOCASE"),
        {Session.CurrentOperator.trimmed()});
    while (query.next()) {
        if (StoredPasswordMatches(typed.trimmed(), query.value(0).toString()))
            return true;
    }
    return false;
}

// Gives outcome a result in every path: Committed only once InTransaction returns, otherwise the
// Stopped result or the default Failed.
BillReturnOutcome RunBillReturn(TdmSMS &module, TDataModule1 &records,
                                const BillReturnRequest &request,
                                const BillReturnStepObserver &observer)
{
    BillReturnOutcome outcome;
    try {
        InTransaction(module.connClient,
                      [&] { BillReturnRun(module, records, request, observer, outcome).run(); });
        outcome.result = BillReturnResult::Committed;
    } catch (const Stopped &stopped) {
        // The outcome is reset before setting the result, so goneGoods collected before the throw
        // is not reported for a return that did not happen.
        outcome = BillReturnOutcome{};
        outcome.result = stopped.result;
    } catch (const std::exception &error) {
        outcome = BillReturnOutcome{};
        outcome.detail = QString::fromStdString(error.what());
    }
    return outcome;
}
