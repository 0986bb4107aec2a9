#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

class TdmSMS;

// One row of the stock movement table spkc: what moved, how many (negative out of stock),
// which kind of movement, who did it and when.
struct StockMovement {
    QString spid;
    QString spmc;
    // Signed: a sale of 2 is -2.
    qint64 sl = 0;
    QString sptype;
    QString czy;
    // The document number followed by the line's remark; empty without a document.
    QString bz;
    QDateTime sptime;
};

// A stock count that could not be changed: the goods row is gone or the update failed.
class StockChangeError : public std::runtime_error {
public:
    explicit StockChangeError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Appends the movement through the module's stock movement dataset (adospkcbd), on
// connClient, so inside a transaction there it belongs to it; the dataset is left closed.
// Throws DatabaseError.
void AppendStockMovement(TdmSMS &module, const StockMovement &movement);

// spxx.sl := sl + change for the goods with that ID (its decimal text). Throws
// StockChangeError when the goods row is gone or the statement fails.
void ChangeStockCount(TdmSMS &module, const QString &goodsId, qint64 change);
