#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

class TdmSMS;

// Every kind of movement of the stock table spkc; no other kind is written.
enum class StockMovementKind {
    // Checkout, one row per bill line.
    Sale,
    // Bill return, one row per returned line.
    CustomerReturn,
    // Goods deleted on the goods page.
    GoodsDeletion,
    // Batch purchase, one row per purchase line.
    Purchase,
    // Stock-taking, one row per goods item with a difference.
    StockTaking,
    // Goods imports (text file and Excel sheet).
    ExcelImport,
    // Return to the supplier.
    SupplierReturn,
    // Goods moved from stock to the points-goods list, and back.
    PointsGoodsOut,
    PointsGoodsBack,
};

// The kind as stored in spkc.sptype.
QString StockMovementKindText(StockMovementKind kind);

// One movement as its writer knows it; AppendStockMovement turns it into the row its kind
// prescribes.
struct StockMovement {
    StockMovementKind kind = StockMovementKind::Sale;
    // spxx.ID of the goods; stored as its decimal text.
    qint64 goodsId = 0;
    QString goodsName;
    // The quantity as the kind names it: the line's quantity (sale, returns, purchase), the
    // stock count of deleted goods, the stock-taking difference with its sign, the imported
    // quantity. Kinds that take goods out of stock store it negated.
    qint64 quantity = 0;
    QString operatorName;
    // The document number of returns and purchases ("TD...", "JH...", "THGYS...").
    QString documentNumber;
    // The line's remark (sale, bill return, purchase).
    QString remark;
    // Sale: the bill date with the current time. Bill return and purchase: the document's
    // date (its time is dropped). The other kinds happen now, by the program's clock.
    QDateTime documentTime;
};

// What the movement does to spxx.sl: negative out of stock.
qint64 StockChange(const StockMovement &movement);

// Appends the movement's spkc row through the module's stock movement dataset (adospkcbd),
// on connClient, so inside a transaction there it belongs to it; the dataset is left closed.
// Throws DatabaseError.
void AppendStockMovement(TdmSMS &module, const StockMovement &movement);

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

// spxx.sl := sl + change for the goods with that ID (its decimal text). Throws
// StockChangeError when the goods row is gone or the statement fails.
void ChangeStockCount(TdmSMS &module, const QString &goodsId, qint64 change);
