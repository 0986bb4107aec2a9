#pragma once

#include "sales/checkout_transaction.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TdmSMS;

// Points typed at the counter for one member: added, or taken off when negative.
struct PointsAdjustment {
    QString memberId;
    QString memberName;
    qint64 added = 0;
    QString note;
    QDateTime date;
};

// What the change committed: the member's new total and, when levels follow points and the
// total reached a higher level, the move up.
struct PointsAdjustmentOutcome {
    qint64 total = 0;
    std::optional<LevelUpgrade> upgrade;
};

// The typed points as a whole number (sign allowed); nothing for any other text.
std::optional<qint64> TypedPoints(const QString &text);

// One transaction on connClient: the total from the member's row plus the points, the level
// move, the member's row, the points row ("直接增加消费积分") and the operation-log line.
// Throws DatabaseError after rolling back everything.
PointsAdjustmentOutcome AdjustMemberPoints(TdmSMS &module, const PointsAdjustment &change);
