#pragma once

#include "data/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>
#include <vector>

class TDataModule1;
class TdmSMS;

// A consumption bill as its return needs it.
struct ReturnedBill {
    qint64 id = 0;
    QString fdid;
    // The member's ID (xfxx.hykh) and name (czy).
    QString memberId;
    QString memberName;
    QString xffs;
    QString jetype;
    QString bz;
    Money xfje;
    Money sdjf;
    Money dzhje;
    Money xjje;
    Money fkfs;
    // Still on account: nothing was paid, so nothing is paid out.
    bool onAccount = false;
};

inline const QString BillReturnedKind = QStringLiteral("消单退款");
inline const QString RefundToCard = QStringLiteral("退款到储值卡");
inline const QString RefundUsesToCard = QStringLiteral("次数到卡内");
inline const QString RefundInCash = QStringLiteral("现金退款");

inline const QString BillReturnRefusal =
    QStringLiteral("您没有权限管理消单退款设置，请联系管理增加小票打印机权限。");
inline const QString BillAlreadyReturnedText = QStringLiteral("该单已退款过，不能重复退款！");
inline const QString BillReturnWrongPasswordText =
    QStringLiteral("操作员密码不正确,请输入操作员密码！");
inline const QString BillReturnSucceededText = QStringLiteral("退单成功！");
inline const QString BillReturnAppendFailedText = QStringLiteral("增加失败，请重试！！");
inline const QString BillReturnFailedText = QStringLiteral("退单失败，请重试，！");

// The bill with that number (fdid); nothing when there is none. Throws DatabaseError.
std::optional<ReturnedBill> ReadReturnedBill(TdmSMS &module, const QString &billNumber);

// The refund ways the bill offers, the first one preselected: uses back for a count-card
// bill; cash only for a bill paid in cash or still on account; else the card, then cash.
QStringList RefundWays(const ReturnedBill &bill);
// What goes back to the member: the bill's amount, nothing for a bill on account.
Money RefundAmount(const ReturnedBill &bill);
// What the window shows as received ("实收金额：").
QString ReceivedText(const ReturnedBill &bill);

// Whether the typed password is the logged-in operator's (CurrentOperator) stored one.
// Throws DatabaseError.
bool OperatorPasswordMatches(TdmSMS &module, const QString &typed);

struct BillReturnRequest {
    QString billNumber;
    QString refundWay;
    QString reason;
    // "TD" and the timestamp.
    QString returnNumber;
    QString returner;
    QDate returnDate;
    QString operatorName;
};

enum class BillReturnResult {
    Committed,
    // The bill was returned before; nothing was written.
    AlreadyReturned,
    // A document line or the document header could not be appended; all rolled back.
    AppendFailed,
    // Anything else failed; all rolled back.
    Failed,
};

struct BillReturnOutcome {
    BillReturnResult result = BillReturnResult::Failed;
    // Lines whose goods had been deleted: returned without a stock change.
    QStringList goneGoods;
    // What failed, for the log.
    QString detail;
};

// Reports the steps of the transaction (1: bill and member done, then 2 for every line);
// a test may die there.
using BillReturnStepObserver = std::function<void(int step)>;

// The whole return in one transaction on connClient: the bill read again (refused when it
// was returned), the refund onto the card with its ledger row, the member's total and
// points with a points row, the bill marked returned, its commission deleted, every line
// back into stock with its document line (records.adosppljhxx) and movement, and the
// document header (records.adosppljh1). Nothing is shown; any failure rolls back all.
BillReturnOutcome RunBillReturn(TdmSMS &module, TDataModule1 &records,
                                const BillReturnRequest &request,
                                const BillReturnStepObserver &observer = {});
