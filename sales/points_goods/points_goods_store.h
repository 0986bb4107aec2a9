#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

class TdmSMS;

// The points-goods list (dhsp) on connClient. Entries taken from stock move their quantity
// out of the goods' stock and back, each move with its stock movement in one transaction.

struct PointsGoodsEntry {
    QString number;
    QString name;
    qint64 quantity = 0;
    qint64 points = 0;
    // spxx.ID of the goods when the entry is taken from stock.
    std::optional<qint64> goodsId;
};

// A write refused for a reason the user is told; nothing was changed.
class PointsGoodsError : public std::runtime_error {
public:
    explicit PointsGoodsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The refusal of a quantity or points text; nothing when both are fine.
std::optional<QString> PointsGoodsNumbersError(const QString &quantity, const QString &points);

// True when an entry has that number, compared without case.
bool PointsGoodsNumberTaken(TdmSMS &module, const QString &number);

// Appends the entry; one taken from stock first moves its quantity out of the goods' stock.
// Throws PointsGoodsError ("库存不足！", goods gone) or DatabaseError, rolled back.
void AddPointsGoods(TdmSMS &module, const PointsGoodsEntry &entry, const QString &operatorName);

// Sets name, initials, quantity and points of the entry; the stock is not touched.
void ModifyPointsGoods(TdmSMS &module, qint64 entryId, const QString &name, qint64 quantity,
                       qint64 points);

// Deletes the entry; with returnStock its quantity goes back to the stock of the goods with
// its number. Throws PointsGoodsError when that goods is gone (the entry stays).
void DeletePointsGoods(TdmSMS &module, qint64 entryId, bool returnStock,
                       const QString &operatorName);
