/*
 * Rules and database steps of a stock-taking kept in spxx.jzkc: parsing a difference, filtering
 * keys, clearing and storing typed differences, and saving. A save reads the listed goods that
 * have a nonblank difference, checks each one with refusal, then works inside one InTransaction on
 * connClient. If any goods is refused, it throws Refused with a reason covering at most ten goods.
 * Otherwise it changes each goods' count, appends its movement, and clears all differences.
 * Stock-change and database errors become an outcome with a reason and no refused goods.
 */
#include "sales/stock_taking/stock_taking.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/kept_statements.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/transaction.h"

#include <QKeyEvent>
#include <QSqlQuery>

#include <limits>

namespace {

// typed holds the trimmed text. difference is filled in by refusal only when the text is accepted.
struct CountedGoods {
    qint64 id = 0;
    QString name;
    qint64 stock = 0;
    QString typed;
    qint64 difference = 0;
};

// The listed goods that have a difference, in list order.
std::vector<CountedGoods> readDifferences(TdmSMS &module, const std::vector<int> &goodsIds)
{
    // json_each expands the ID list into rows, and ORDER BY listed.key keeps the caller's order.
    // Rows with a NULL or empty jzkc are left out in SQL, and a NULL stock reads as 0.
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT s.ID, s.spmc, COALESCE(s.sl, 0), s.jzkc "
                       "FROM json_each(?) AS listed JOIN spxx AS s ON s.ID = listed.value "
                       "WHERE s.jzkc IS NOT NULL AND s.jzkc <> '' ORDER BY listed.key"),
        {JsonIdList(goodsIds)});
    std::vector<CountedGoods> goods;
    while (query.next()) {
        // Text that is only blank passes the SQL filter; trimming drops it here.
        const QString typed = query.value(3).toString().trimmed();
        if (!typed.isEmpty())
            goods.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                             query.value(2).toLongLong(), typed, 0});
    }
    return goods;
}

// One line about the goods when its difference cannot be applied; empty when it can.
QString refusal(CountedGoods &goods)
{
    // Checks run in order: parse, overflow, below zero. For example, stock 5 with "-7" gives a
    // count of -2 and is refused; "-3" gives 2 and stores -3.
    const std::optional<qint64> difference = ParseStockDifference(goods.typed);
    if (!difference)
        return QStringLiteral("商品“%1”的差异数“%2”不是整数。").arg(goods.name, goods.typed);
    qint64 counted = 0;
    // The builtin detects a qint64 overflow, for example stock 1 plus a difference of
    // 9223372036854775807.
    if (__builtin_add_overflow(goods.stock, *difference, &counted))
        return QStringLiteral("商品“%1”的差异数“%2”太大。").arg(goods.name, goods.typed);
    if (counted < 0)
        return QStringLiteral("商品“%1”库存数为%2，差异数%3会使库存小于0。")
            .arg(goods.name)
            .arg(goods.stock)
            .arg(*difference);
    goods.difference = *difference;
    return QString();
}

struct Refused {};

} // namespace

std::optional<qint64> ParseStockDifference(const QString &text)
{
    const QString trimmed = text.trimmed();
    // At most one leading minus sign is allowed, and at least one digit must follow it. So "-"
    // fails (size 1 ≤ 1), "+5" fails at the loop, and "-012" gives -12.
    const qsizetype digitsFrom = trimmed.startsWith(u'-') ? 1 : 0;
    if (trimmed.size() <= digitsFrom)
        return std::nullopt;
    for (qsizetype at = digitsFrom; at < trimmed.size(); ++at) {
        if (trimmed[at] < u'0' || trimmed[at] > u'9')
            return std::nullopt;
    }
    bool isNumber = false;
    // The digit loop has already passed, so this fails only when the digits exceed the range of
    // qint64.
    const qint64 value = trimmed.toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

bool StockDifferenceKeyAccepted(const QKeyEvent &key)
{
    const QString text = key.text();
    // Keys without text, such as arrows, Tab and Escape, always pass.
    if (text.isEmpty())
        return true;
    for (const QChar character : text) {
        // Only ASCII digits pass; other Unicode digits fall through and are refused because they
        // are printable.
        if (character.isDigit() && character.unicode() < 128)
            continue;
        // "." passes the key filter, although ParseStockDifference refuses it when the save is
        // checked.
        if (character == u'-' || character == u'.' || character == u'\b'
            || character == u'\r' || character == u'\n')
            continue;
        // Other non-printable characters, such as control codes, pass.
        if (!character.isPrint())
            continue;
        return false;
    }
    return true;
}

void ClearStockDifferences(TdmSMS &module)
{
    RunStatement(module.connClient.database(),
                 QStringLiteral("UPDATE spxx SET jzkc = '' WHERE jzkc IS NULL OR jzkc <> ''"));
}

void StoreStockDifference(TdmSMS &module, qint64 goodsId, const QString &text)
{
    // Stores the raw text unchecked; it is validated only when saving.
    RunStatement(module.connClient.database(),
                 QStringLiteral("UPDATE spxx SET jzkc = ? WHERE ID = ?"), {text, goodsId});
}

StockTakingOutcome SaveStockTaking(TdmSMS &module, const std::vector<int> &goodsIds,
                                   const QString &operatorName)
{
    StockTakingOutcome outcome;
    // The same few statements run for every goods: each is prepared once.
    KeptStatements statements(module.connClient.database());
    const UseKeptStatements kept(statements);
    try {
        InTransaction(module.connClient, [&] {
            std::vector<CountedGoods> goods = readDifferences(module, goodsIds);
            QStringList refused;
            for (CountedGoods &each : goods) {
                const QString line = refusal(each);
                if (line.isEmpty())
                    continue;
                // The first refused goods, in list order, becomes the one the dialog jumps to.
                if (refused.isEmpty())
                    outcome.refusedGoodsId = each.id;
                refused << line;
            }
            if (!refused.isEmpty()) {
                // For example, 13 refused goods show their first 10 lines followed by one line
                // giving the total of 13.
                const int shown = 10;
                if (refused.size() > shown) {
                    const qsizetype all = refused.size();
                    refused.resize(shown);
                    refused << QStringLiteral("……共%1个商品的差异数不能使用。").arg(all);
                }
                outcome.reason = refused.join(u'\n')
                                 + QStringLiteral("\n差异数必须是整数（可带负号），且盘点后库存"
                                                  "不能小于0。本次盘点没有保存。");
                // Leaves the transaction callback with nothing applied; the catch below returns
                // the outcome that was built here.
                throw Refused{};
            }
            for (const CountedGoods &each : goods) {
                ChangeStockCount(module, QString::number(each.id), each.difference);
                StockMovement movement;
                movement.kind = StockMovementKind::StockTaking;
                movement.goodsId = each.id;
                movement.goodsName = each.name;
                movement.quantity = each.difference;
                movement.operatorName = operatorName;
                AppendStockMovement(module, movement);
            }
            // Runs inside the same callback, so the differences are cleared only after every
            // change and movement went through.
            ClearStockDifferences(module);
        });
    } catch (const Refused &) {
        return outcome;
    } catch (const StockChangeError &error) {
        // A stock-change error keeps refusedGoodsId at 0, so the dialog shows the reason without
        // jumping.
        return {false, QStringLiteral("盘点保存失败：") + error.message(), 0};
    } catch (const DatabaseError &error) {
        return {false, QStringLiteral("盘点保存失败：") + error.message(), 0};
    }
    // Set only when InTransaction returned without throwing.
    outcome.committed = true;
    return outcome;
}
