#pragma once

#include "customers/member_import_rows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class TdmSMS;

// What one source row became: the spxx columns to store (nothing when the row is skipped),
// the imported stock count and the row's log lines.
struct GoodsImportRow {
    QString name;
    std::optional<std::vector<std::pair<QString, QVariant>>> columns;
    std::optional<qint64> quantity;
    QStringList log;
};

// mapping[n] is the 0-based source column of GoodsFieldColumns[n] (data/captions.h), or nothing. Values are
// trimmed; a value its column does not take is logged and left empty.
GoodsImportRow ConvertGoodsImportRow(const std::vector<std::optional<int>> &mapping,
                                     const ImportSourceRow &source, const ImportTarget &target);

enum class GoodsImportResult { Stored, DuplicateNumber };

// Stores the goods row and, when it brings stock, its "EXCEL导入库存" movement as one unit on
// connClient: a transaction of its own, or a savepoint in the transaction the caller has open.
// A goods number or bar code that another goods has (without case) stores nothing. Throws
// DatabaseError (that unit rolled back).
GoodsImportResult StoreImportedGoods(TdmSMS &module, const GoodsImportRow &row,
                                     const QString &operatorName);
