/*
 * Reads and writes the goods rows of the spxx table over the module's client connection. It loads
 * one row by ID, finds the highest ID and builds the automatic goods number from it. It checks
 * goods numbers and bar codes for uniqueness without regard to case. Saves first convert the
 * editor's texts for each column, then write the row together with a log line.
 */
#include "sales/goods_store.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"
#include "sales/record_append.h"

namespace {

const QString GoodsTable = QStringLiteral("spxx");

// Counts the rows other than exceptId that hold an equal value; without exceptId the filter
// becomes ID <> -1. The column name is spliced into the SQL text, and the callers here pass only
// the fixed names sbh and txm.
bool taken(TdmSMS &module, const QString &column, const QString &value,
           std::optional<int> exceptId)
{
    return RunScalar(module.connClient.database(),
                     QStringLiteral("SELECT COUNT(*) FROM spxx WHERE %1 = ? COLLATE NOCASE AND ID <> ?")
                         .arg(column),
                     {value, exceptId.value_or(-1)})
               .toLongLong()
           > 0;
}

} // namespace

std::optional<QSqlRecord> LoadGoods(TdmSMS &module, int goodsId)
{
    return LoadRowById(module, GoodsTable, goodsId);
}

int LastGoodsId(TdmSMS &module)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT ID FROM spxx ORDER BY ID DESC LIMIT 1"));
    return query.next() ? query.value(0).toInt() : 0;
}

QString AutomaticGoodsNumber(TdmSMS &module)
{
    // The ID is widened to qint64 before adding, so a high ID cannot overflow int; last ID 42
    // gives "100042" followed by the timestamp text.
    return QString::number(qint64(LastGoodsId(module)) + 100000) + TimestampText();
}

bool GoodsNumberTaken(TdmSMS &module, const QString &number, std::optional<int> exceptId)
{
    return taken(module, QStringLiteral("sbh"), number, exceptId);
}

bool GoodsBarcodeTaken(TdmSMS &module, const QString &barcode, std::optional<int> exceptId)
{
    return taken(module, QStringLiteral("txm"), barcode, exceptId);
}

int SaveGoods(TdmSMS &module, std::optional<int> goodsId, const QString &logText,
              const RowColumns &columns)
{
    // Each value is converted for its own spxx column before the logged save, and the columns keep
    // their order.
    RowColumns stored;
    for (const auto &[column, value] : columns)
        stored.emplace_back(column,
                            StoredRecordValue(DatabaseFile::Main, GoodsTable, column, value));
    return SaveRowWithLog(module, GoodsTable, goodsId, logText, stored);
}
