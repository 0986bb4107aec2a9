#pragma once

#include "data/logged_row.h"

#include <QSqlRecord>
#include <QString>

#include <optional>

class TdmSMS;

// The goods rows (spxx) as the goods editor reads and writes them, each by its ID.

// The goods with that ID; nothing when there is none.
std::optional<QSqlRecord> LoadGoods(TdmSMS &module, int goodsId);

// The highest goods ID; 0 for an empty table.
int LastGoodsId(TdmSMS &module);

// The automatic goods number: the last ID + 100000, then the date-time stamp.
QString AutomaticGoodsNumber(TdmSMS &module);

// True when a goods other than `exceptId` has this number (or this bar code), compared
// without case.
bool GoodsNumberTaken(TdmSMS &module, const QString &number, std::optional<int> exceptId);
bool GoodsBarcodeTaken(TdmSMS &module, const QString &barcode, std::optional<int> exceptId);

// The texts of the editor's fields by column; the save converts them for each column's kind.
// Writes the log line and the row in one transaction; returns the goods' ID. Throws
// DatabaseError (rolled back) when the values do not fit or the row cannot be written.
int SaveGoods(TdmSMS &module, std::optional<int> goodsId, const QString &logText,
              const RowColumns &columns);
