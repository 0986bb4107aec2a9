/*
 * Adds typed points to a member inside one transaction. It reads the member's points and card
 * fields, computes the new total, optionally finds a higher level, then writes the member row, a
 * points record and a log line. TypedPoints turns the counter's text into a whole number first.
 */
#include "sales/points_adjustment.h"

#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/card_levels.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace {

struct MemberPoints {
    qint64 points = 0;
    QString klx;
    QString kmc;
};

// A non-numeric ID or a missing row throws DatabaseError, which inside InTransaction rolls back
// everything.
MemberPoints readMember(TdmSMS &module, const QString &memberId)
{
    bool isNumber = false;
    const qint64 id = memberId.trimmed().toLongLong(&isNumber);
    QSqlQuery query;
    if (isNumber) {
        query = RunStatement(module.connClient.database(),
                             QStringLiteral("SELECT hyjf, klx, kmc FROM Custom WHERE ID = ?"),
                             {id});
    }
    if (!isNumber || !query.next())
        throw DatabaseError(QStringLiteral("找不到会员（编号 %1）。").arg(memberId));
    // klx and kmc are trimmed before they go to UpgradeLevelForPoints.
    return {query.value(0).toLongLong(), query.value(1).toString().trimmed(),
            query.value(2).toString().trimmed()};
}

} // namespace

std::optional<qint64> TypedPoints(const QString &text)
{
    bool isNumber = false;
    // A leading sign is accepted, so "+5" and "-5" parse; "5.0" and empty text do not.
    const qint64 points = text.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return points;
}

PointsAdjustmentOutcome AdjustMemberPoints(TdmSMS &module, const PointsAdjustment &change)
{
    PointsAdjustmentOutcome outcome;
    InTransaction(module.connClient, [&]() {
        const MemberPoints member = readMember(module, change.memberId);
        // Example: 120 points plus an added -30 gives a total of 90; a negative result is not
        // stopped here.
        outcome.total = member.points + change.added;
        QString newLevel;
        if (MainWindowState.AutoUpgradeByPoints) {
            newLevel = UpgradeLevelForPoints(module.connClient, outcome.total, member.klx,
                                             member.kmc);
        }
        // An empty newLevel means no move up; it is still passed to UpdateClientPoints.
        if (!newLevel.isEmpty())
            outcome.upgrade = LevelUpgrade{change.memberName, member.kmc, newLevel};
        module.UpdateClientPoints(outcome.total, change.memberId, Money(), QStringLiteral("0"),
                                  newLevel);
        module.InsertPointsRecord(change.memberId, QString::number(change.added),
                                  change.memberName, QStringLiteral("直接增加消费积分"),
                                  change.note, QStringLiteral("0"), change.date);
        module.WriteOperationLog(QStringLiteral("直接增加消费积分：") + change.memberName);
    });
    return outcome;
}
