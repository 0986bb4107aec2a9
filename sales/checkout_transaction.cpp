/*
 * Runs one goods sale for a member inside a single database transaction and reports the result in
 * a CheckoutOutcome. RunCheckout first refuses bad lines or a card part above the amount due,
 * before the database is touched. It then opens a transaction on connClient and drives a
 * CheckoutRun, which reads the member row, writes the bill and its lines with their stock
 * movements, then the member's figures, ledger, points, cash-back and commission, and finally
 * empties yggztemp. Each step message goes into outcome.steps and to the observer. Any exception
 * rolls everything back, and failed() drops the receipt, SMS and upgrade prepared inside the run.
 * The run also fills the shared ReceiptSummary, which composeReceipt later reads.
 */
#include "sales/checkout_transaction.h"

#include "core/account_state.h"
#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "core/Tzprint.h"
#include "data/card_ledger.h"
#include "data/card_levels.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "sales/consumption_sms.h"
#include "sales/sale_figures.h"
#include "sales/sale_receipt.h"
#include "sales/uxfspado.h"
#include "sales/uxfxxado.h"
#include "sales/uxsygjado_NET.h"

#include <QDebug>

#include <exception>

namespace {

const QString NoCardCustomer = QStringLiteral("无卡客户");
const QString NoGoodsText = QStringLiteral("您还没选择商品无法收款，请选择商品！");
const QString CardAboveDueText = QStringLiteral("储值卡付款不能大于应收金额，不能结账！");

// The member's row as the transaction reads it.
struct MemberRow {
    QString klx;
    QString kmc;
    QString xflx;
    qint64 points = 0;
    Money balance;
    Money total;
};

// How the payment kind splits into the bill's columns.
struct PaymentColumns {
    QString jetype;
    Money xjje;
    Money fkfs;
    bool onAccount = false;
    // The amount taken from the card: the amount due for the card kind, the card field for
    // the combination, nothing otherwise.
    std::optional<Money> cardPart;
};

// Blank or whitespace-only text counts as zero. Anything else goes through Money::parse, so "
// 12.50 " gives 12.50.
Money amountOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Money() : Money::parse(trimmed);
}

// Example: Combination with card "30" and cash "70" gives xjje 70, fkfs 30 and cardPart 30.
// StoredValue takes the whole due from the card as cardPart, while fkfs still carries the card
// field as typed.
PaymentColumns paymentColumns(const SalePayment &payment, Money due)
{
    const Money card = amountOf(payment.cardText);
    const Money cash = amountOf(payment.cashText);
    switch (payment.kind) {
    case PaymentKind::StoredValue:
        return {QStringLiteral("储值卡支付"), Money(), card, false, due};
    case PaymentKind::Cash:
        return {QStringLiteral("现金支付"), cash, Money(), false, std::nullopt};
    case PaymentKind::OnAccount:
        // Same columns as Cash; only the flag differs, and writeBill stores it as isqk.
        return {QStringLiteral("现金支付"), cash, Money(), true, std::nullopt};
    case PaymentKind::BankCard:
        return {QStringLiteral("银行卡支付"), cash, Money(), false, std::nullopt};
    case PaymentKind::Combination:
        // Combination falls through to the return below, as does any kind not listed in the
        // switch.
        break;
    }
    return {QStringLiteral("联合支付"), cash, card, false, card};
}

// The card part never exceeds the amount due: change comes only out of cash.
bool cardAboveDue(const SalePayment &payment)
{
    // Only the kinds that draw on the card are checked.
    if (payment.kind != PaymentKind::Combination &&
        payment.kind != PaymentKind::StoredValue)
        return false;
    // If either field fails to parse, the check lets the sale through. Example: card 120 against a
    // due of 100 is refused.
    const std::optional<Money> card = Money::tryParse(payment.cardText.trimmed());
    const std::optional<Money> due = Money::tryParse(payment.amountDueText.trimmed());
    return card && due && *card > *due;
}

// Holds one checkout's state inside the open transaction. It keeps references to the sale,
// observer and outcome, so it must not outlive them; RunCheckout uses a temporary. run() is meant
// to be called once: it sets the due and the bill time first, every later step reads them, and
// writeLines keeps adding to m_listPrice.
class CheckoutRun {
public:
    CheckoutRun(TdmSMS &module, const CheckoutSale &sale, const CheckoutStepObserver &observer,
                CheckoutOutcome &outcome)
        : m_module(module), m_sale(sale), m_observer(observer), m_outcome(outcome)
    {
    }

    void run();

private:
    void step(const QString &message);
    MemberRow readMember();
    void writeBill(const PaymentColumns &columns, Money balanceBefore);
    void writeLines();
    QString checkLevel(qint64 newPoints, const MemberRow &member);
    void writeCardLedger(const QString &kind, Money amount, Money before, const QString &note);
    Money cashBack(const QString &scheme);
    void composeReceipt(Money balance, qint64 newPoints);
    void writeCommission();

    TdmSMS &m_module;
    const CheckoutSale &m_sale;
    const CheckoutStepObserver &m_observer;
    CheckoutOutcome &m_outcome;
    // Starts from the sale's printReceipt and is turned off when no receipt printer is named.
    bool m_printing = false;
    Money m_due;
    QDateTime m_billTime;
    QString m_billTimeText;
    // Undiscounted sum of the lines.
    Money m_listPrice;
};

// The message is recorded even without an observer, so outcome.steps shows how far a failed run
// got.
void CheckoutRun::step(const QString &message)
{
    m_outcome.steps << message;
    if (m_observer)
        m_observer(message);
}

// The ID is hyid parsed as a number; text that does not parse gives 0. A missing row throws, which
// rolls the sale back. klx and kmc are trimmed, xflx is not.
MemberRow CheckoutRun::readMember()
{
    QSqlQuery query = RunStatement(m_module.connClient.database(),
                                   QStringLiteral("SELECT klx, kmc, xflx, hyjf, knje, hyje FROM "
                                                  "Custom WHERE ID = ?"),
                                   {m_sale.member.hyid.trimmed().toLongLong()});
    if (!query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(m_sale.member.hyid));
    return {query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
            query.value(2).toString(),          query.value(3).toLongLong(),
            StoredMoney(query.value(4)),        StoredMoney(query.value(5))};
}

// jsrjf gets the balance before the sale. czy1 and isqk are appended to the bill's own column
// values before the insert.
void CheckoutRun::writeBill(const PaymentColumns &columns, Money balanceBefore)
{
    Ttempxfxx bill;
    bill.hykh = m_sale.member.hyid;
    bill.xfje = m_due;
    bill.xfrq = m_billTimeText;
    bill.dzhje = amountOf(m_sale.payment.cardText);
    bill.sdjf = amountOf(m_sale.payment.changeText);
    bill.bz = m_sale.remark;
    bill.czy = m_sale.member.khmc;
    bill.jsrjf = balanceBefore;
    bill.fdid = m_sale.billNumber;
    bill.xffs = QStringLiteral("商品消费");
    bill.jetype = columns.jetype;
    bill.fkfs = columns.fkfs;
    bill.xjje = columns.xjje;
    step(QStringLiteral("1.开始保存单据"));
    RecordValues values = bill.ColumnValues();
    values.emplace_back(QStringLiteral("czy1"), m_sale.operatorName);
    values.emplace_back(QStringLiteral("isqk"), YesNoValue(columns.onAccount));
    InsertRow(m_module.connClient.database(), Txfxx::TableName, values);
    m_module.spxfshowADO.close();
    step(QStringLiteral("1.保存单据成功"));
}

// Each line gets a Txfsp row, a stock movement and a stock decrease, in that order, all under the
// bill number.
void CheckoutRun::writeLines()
{
    for (std::size_t index = 0; index < m_sale.lines.size(); ++index) {
        const SaleLine &line = m_sale.lines[index];
        Ttempxfsp record;
        record.xfid = m_sale.billNumber;
        record.hykh = m_sale.member.hyid;
        record.spid = line.spid;
        record.dj = line.dj;
        record.sl = line.sl;
        record.hjje = line.hjje;
        record.dzl = line.dzl;
        record.zhje = line.zhje;
        record.spmc = line.spmc;
        record.bz = line.bz;
        // Adds the undiscounted price, dj times sl, for the discount computed in run().
        m_listPrice += line.dj.multipliedBy(line.sl);
        InsertRow(m_module.connClient.database(), Txfsp::TableName, record.ColumnValues());
        step(QStringLiteral("3.1 保存第%1个消费详情").arg(index));

        // Any fractional part is dropped; RefuseSaleLines refuses quantities that are not whole
        // before the transaction starts.
        const qint64 quantity = line.sl.wholePart();
        StockMovement movement;
        movement.kind = StockMovementKind::Sale;
        movement.goodsId = line.spid.trimmed().toLongLong();
        movement.goodsName = line.spmc;
        movement.quantity = quantity;
        movement.operatorName = m_sale.operatorName;
        movement.remark = line.bz;
        movement.documentTime = m_billTime;
        AppendStockMovement(m_module, movement);
        ChangeStockCount(m_module, line.spid, StockChange(movement));
        step(QStringLiteral("3.2 减少第%1个商品的库存").arg(index));
    }
}

// Returns the new level name, or empty when there is none. With auto-upgrade off no lookup is
// made, but the "5.1" step is still reported, so the step list keeps the same shape. The upgrade
// is recorded only when a level is found.
QString CheckoutRun::checkLevel(qint64 newPoints, const MemberRow &member)
{
    step(QStringLiteral("4.2会员余额和积分改变"));
    if (!MainWindowState.AutoUpgradeByPoints) {
        step(QStringLiteral("5.1折扣卡是否升级"));
        return QString();
    }
    const QString level =
        UpgradeLevelForPoints(m_module.connClient, newPoints, member.klx, member.kmc);
    step(QStringLiteral("5.1折扣卡是否升级"));
    if (level.isEmpty())
        return QString();
    m_outcome.upgrade = LevelUpgrade{m_sale.member.khmc, member.kmc, level};
    return level;
}

void CheckoutRun::writeCardLedger(const QString &kind, Money amount, Money before,
                                  const QString &note)
{
    // A blank card number is written as NoCardCustomer.
    const QString card = m_sale.member.hykh.trimmed().isEmpty() ? NoCardCustomer
                                                                : m_sale.member.hykh;
    AppendCardLedgerRow(m_module.connClient, {card, m_sale.member.hyid, m_sale.member.khmc,
                                              m_billTime, amount, amount, before, kind, note});
}

// Looks up the first kyhzl row by ID for the given scheme whose yhzl is the cash-conversion kind.
// With no row there is no cash-back; otherwise CashBack works it out from the due and that row's
// ljxf and zhje.
Money CheckoutRun::cashBack(const QString &scheme)
{
    QSqlQuery query = RunStatement(m_module.connClient.database(),
                                   QStringLiteral("SELECT ljxf, zhje FROM kyhzl WHERE yhzl = ? "
                                                  "AND kmc = ? ORDER BY ID LIMIT 1"),
                                   {QStringLiteral("消费金额转现金"), scheme});
    if (!query.next())
        return Money();
    return CashBack(m_due, query.value(0).toLongLong(), query.value(1).toLongLong());
}

// Reads ReceiptSummary as run() filled it, so it must run after the discount and totals are set.
// ReceiptStyle 2 selects the simple receipt.
void CheckoutRun::composeReceipt(Money balance, qint64 newPoints)
{
    SaleReceiptContent content;
    content.simple = MainWindowState.ReceiptStyle == 2;
    content.copies = MainWindowState.SystemOptions.ConsumptionCopies;
    content.operatorName = m_sale.operatorName;
    content.billNumber = m_sale.billNumber;
    content.cardNumber = m_sale.member.hykh;
    content.memberName = m_sale.member.khmc;
    content.lines = m_sale.lines;
    content.summary = ReceiptSummary;
    content.balanceText = balance.toText();
    content.showPoints = !MainWindowState.NoPointsSystem;
    content.pointsEarned = m_outcome.pointsEarned;
    content.newPoints = newPoints;
    content.date = m_billTime;
    m_outcome.receipt = ComposeSaleReceipt(ReadReceiptLayout(Session.AppPath), content);
    // The operation log line goes with a printed receipt only.
    m_module.WriteOperationLog(QStringLiteral("商品消费：") + m_sale.member.khmc +
                               QStringLiteral("  金额 ：") + ReceiptSummary.AmountDueText +
                               QStringLiteral(" 元"));
}

// CommissionShare splits the due over the credited employees. Each row's DH is the employee's
// djbh, or the bill number when djbh is empty. An Append that returns false throws and rolls back
// the whole sale.
void CheckoutRun::writeCommission()
{
    step(QStringLiteral("7员工工资"));
    const Money share = CommissionShare(m_due, qint64(m_sale.employees.size()));
    for (const CreditedEmployee &employee : m_sale.employees) {
        Ttempxsygj commission(m_module.adoygxflog);
        commission.xsymc = employee.ygmc;
        commission.xsyid = employee.ygid;
        commission.ygtcl = employee.gzl;
        commission.DH = employee.djbh.isEmpty() ? m_sale.billNumber : employee.djbh;
        commission.djallje = m_due;
        commission.ctime = m_billTime;
        commission.djje = share;
        if (!commission.Append())
            throw DatabaseError(QStringLiteral("员工提成（%1）没有写入。").arg(employee.ygmc));
    }
    step(QStringLiteral("7。1保存工资完成"));
}

void CheckoutRun::run()
{
    step(QStringLiteral("开始测试"));
    const SalePayment &payment = m_sale.payment;
    // Money::parse is used here; cardAboveDue's tryParse would have let an unparsable due through.
    m_due = Money::parse(payment.amountDueText.trimmed());
    // The bill's time is the sale's chosen date combined with the current clock time.
    m_billTime = QDateTime(m_sale.billDate, vcl::Now().time());
    m_billTimeText = datetime::DateText(m_sale.billDate) + u' ' +
                     datetime::TimeText(m_billTime.time());
    // Read inside the transaction, so every figure below starts from the row as this transaction
    // sees it.
    const MemberRow member = readMember();
    step(QStringLiteral("1.取得单据信息"));

    const PaymentColumns columns = paymentColumns(payment, m_due);
    // ReceiptSummary is shared state and is written here ahead of the bill; composeReceipt reads
    // it later.
    ReceiptSummary.CashPaidText = columns.xjje.toText();
    ReceiptSummary.PaymentKind = columns.jetype;
    step(QStringLiteral("1.取得单据付款类型"));
    ReceiptSummary.AmountDueText = payment.amountDueText;
    ReceiptSummary.CardPaidText = payment.cardText;
    ReceiptSummary.ChangeText = payment.changeText;
    ReceiptSummary.BillDateText = datetime::DateText(m_sale.billDate);
    writeBill(columns, member.balance);

    m_printing = m_sale.printReceipt;
    // Without a receipt printer, printing is turned off, and clearReceiptBox records whether a
    // receipt had been asked for.
    if (MainWindowState.PrinterSettings.ReceiptPrinterName.trimmed().isEmpty()) {
        m_outcome.clearReceiptBox = m_printing;
        m_printing = false;
    }
    if (m_printing) {
        // The receipt is only composed here; the printer is chosen after the commit.
        step(QStringLiteral("2.开始读取打印机信息"));
        step(QStringLiteral("2.设置打印机"));
        step(QStringLiteral("2.1开始打印"));
        step(QStringLiteral("2.1打印标题OK"));
    }
    // The item count on the receipt is always set to "0".
    ReceiptSummary.ItemCountText = QStringLiteral("0");
    step(QStringLiteral("3.读取消息详情"));
    writeLines();

    // Figures start from the member's row, read inside this transaction.
    m_outcome.pointsEarned = PointsEarned(m_due, Account.PointsDivisor);
    // Example: 120 points plus 15 earned gives 135; a total of 800 plus a due of 50 gives 850.
    const qint64 newPoints = member.points + m_outcome.pointsEarned;
    const Money newTotal = member.total + m_due;
    Money newBalance = member.balance;
    // Example: a balance of 100 and a card part of 30 leave 70. A card part of 120 throws and
    // rolls everything back.
    if (columns.cardPart) {
        if (*columns.cardPart > member.balance)
            throw DatabaseError(QStringLiteral("卡内余额不足。"));
        newBalance = member.balance - *columns.cardPart;
    }
    // Must follow writeLines, which builds m_listPrice. Example: lines priced 60 with a due of 50
    // give "10".
    ReceiptSummary.DiscountText = (m_listPrice - m_due).toText();
    step(QStringLiteral("4.1计算会员余额"));

    // The level is checked before the update so that the new level goes into the same update; an
    // empty level is passed through as it is.
    const QString newLevel = checkLevel(newPoints, member);
    m_module.UpdateClientAfterConsumption(newPoints, m_sale.member.hyid, newTotal,
                                          newBalance.toText(), newLevel);
    if (columns.cardPart) {
        // The amount is the signed change, so 70 minus 100 writes -30 with 100 as the balance
        // before.
        writeCardLedger(QStringLiteral("手动-消费储值卡扣款"), newBalance - member.balance,
                        member.balance,
                        m_sale.remark + QStringLiteral("手动-消费储值卡扣款后金额为：") +
                            newBalance.toText());
    }
    step(QStringLiteral("5.2升级检测完成"));
    if (!MainWindowState.NoPointsSystem) {
        m_module.InsertPointsRecord(m_sale.member.hyid, QString::number(m_outcome.pointsEarned),
                                    m_sale.member.khmc, QStringLiteral("商品消费积分"),
                                    m_sale.remark, m_due.toText(), m_billTime);
    }

    // Cash-back is added on top of the balance after the card deduction. Example: 70 plus 5 gives
    // 75. The receipt is composed with this final balance even though the card is credited only
    // afterwards.
    const Money back = cashBack(member.xflx);
    const Money finalBalance = newBalance + back;
    step(QStringLiteral("5.3打印"));
    if (m_printing)
        composeReceipt(finalBalance, newPoints);
    step(QStringLiteral("6给卡增加钱"));
    if (back > Money()) {
        m_module.AddToCardBalance(m_sale.member.hyid, back);
        // The balance before is the balance after the deduction, not the starting balance.
        writeCardLedger(QStringLiteral("自动-会员消费转现金"), back, newBalance,
                        m_sale.remark + QStringLiteral("自动充值后金额为：") +
                            finalBalance.toText());
    }
    writeCommission();

    // The SMS is only composed, with the final balance; nothing is handed over until the caller
    // acts after the commit.
    if (AccountSettings.ConsumptionSmsOn) {
        const ConsumptionSmsValues values{m_sale.billDate, payment.amountDueText,
                                          finalBalance.toText(), m_outcome.pointsEarned,
                                          m_sale.member.mobile, m_sale.member.khmc};
        m_outcome.sms = PendingTriggeredSms{
            m_sale.member.mobile.trimmed(),
            ConsumptionSmsText(AccountSettings.ConsumptionSmsTemplate, values)};
    }
    step(QStringLiteral("8。1挂机短信完成"));

    // Empties the whole yggztemp table, inside the transaction.
    RunStatement(m_module.connClient.database(), QStringLiteral("DELETE FROM yggztemp"));
    // With no points system, the points shown are the member's unchanged points. The level falls
    // back to the current kmc when there is no upgrade.
    m_outcome.figures = {finalBalance.toText(),
                         QString::number(MainWindowState.NoPointsSystem ? member.points
                                                                        : newPoints),
                         newTotal.toText(), newLevel.isEmpty() ? member.kmc : newLevel};
    step(QStringLiteral("9。操作完成"));
}

// Keeps steps and the other fields but clears everything meant for after the commit. The message
// for the user depends only on whether the failure was a stock failure.
CheckoutOutcome failed(CheckoutOutcome outcome, CheckoutFailure failure, const QString &detail)
{
    outcome.failure = failure;
    outcome.message =
        failure == CheckoutFailure::Stock ? CheckoutStockFailedText : CheckoutFailedText;
    outcome.caption = vcl::CaptionNotice;
    outcome.detail = detail;
    outcome.receipt.reset();
    outcome.sms.reset();
    outcome.upgrade.reset();
    outcome.clearReceiptBox = false;
    qWarning().noquote() << "checkout rolled back:" << detail;
    return outcome;
}

} // namespace

// The checks run in order: an empty list, then any line without a name or goods id (both refused
// as no goods), and only then the quantities.
std::optional<CheckoutRefusal> RefuseSaleLines(const std::vector<SaleLine> &lines)
{
    const CheckoutRefusal noGoods{NoGoodsText, vcl::CaptionNoticeInfo};
    if (lines.empty())
        return noGoods;
    for (const SaleLine &line : lines) {
        if (line.spmc.trimmed().isEmpty() || line.spid.trimmed().isEmpty())
            return noGoods;
    }
    for (const SaleLine &line : lines) {
        if (!IsWholeQuantity(line.sl))
            return CheckoutRefusal{CheckoutQuantityText, vcl::CaptionNotice};
    }
    return std::nullopt;
}

// The card check runs only when the lines pass. A failure to begin the transaction is reported as
// Failed without a rollback.
CheckoutOutcome RunCheckout(TdmSMS &module, const CheckoutSale &sale,
                            const CheckoutStepObserver &observer)
{
    CheckoutOutcome outcome;
    std::optional<CheckoutRefusal> refusal = RefuseSaleLines(sale.lines);
    if (!refusal && cardAboveDue(sale.payment))
        refusal = CheckoutRefusal{CardAboveDueText, vcl::CaptionSystem};
    if (refusal) {
        outcome.failure = CheckoutFailure::Refused;
        outcome.message = refusal->message;
        outcome.caption = refusal->caption;
        return outcome;
    }
    TConnection &connection = module.connClient;
    try {
        connection.beginTransaction();
    } catch (const DatabaseError &error) {
        return failed(std::move(outcome), CheckoutFailure::Failed, error.message());
    }
    CheckoutFailure failure = CheckoutFailure::Failed;
    QString detail;
    // A throw from commit() also lands in the catches below and is followed by a rollback.
    // StockChangeError is tried first, so it is reported as a stock failure rather than a general
    // one.
    try {
        CheckoutRun(module, sale, observer, outcome).run();
        connection.commit();
        return outcome;
    } catch (const StockChangeError &error) {
        failure = CheckoutFailure::Stock;
        detail = error.message();
    } catch (const std::exception &error) {
        detail = QString::fromStdString(error.what());
    }
    try {
        connection.rollback();
    } catch (const DatabaseError &error) {
        // A rollback error is appended to the detail instead of replacing the original cause.
        detail += u' ' + error.message();
    }
    return failed(std::move(outcome), failure, detail);
}
