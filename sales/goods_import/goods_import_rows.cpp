/*
 * Turns one source row of the goods import into spxx column values and stores them.
 * ConvertGoodsImportRow reads each mapped line through the mapping and converts it by column:
 * money for dj and jhdj, and whole numbers for zgkc, zdkc and sl. It logs the values it refuses
 * and adds pid, lidtext and jm from the target and the name. StoreImportedGoods then checks the
 * sbh number and the txm bar code, inserts the spxx row and, when there is a quantity, appends a
 * stock movement, all as one savepoint or transaction.
 */
#include "sales/goods_import/goods_import_rows.h"

#include "data/TdmSMS.h"
#include "data/captions.h"
#include "data/schema/field_text.h"
#include "data/pinyin.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/transaction.h"
#include "sales/goods_store.h"

namespace {

constexpr int NameLine = 0;
constexpr int NumberLine = 1;

// Any text toLongLong rejects, such as "12.5" or "abc", gives nothing.
std::optional<qint64> WholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The stored value of a column, NULL for an empty text; nothing when the column refuses it.
std::optional<QVariant> ColumnValue(const QString &column, const QString &text)
{
    // An empty text stores NULL even for a numeric column, so an empty cell is never logged as an
    // error.
    if (text.isEmpty())
        return QVariant();
    if (column == u"dj" || column == u"jhdj") {
        const std::optional<Money> amount = Money::tryParse(text);
        return amount ? std::optional<QVariant>(MoneyValue(*amount)) : std::nullopt;
    }
    if (column == u"zgkc" || column == u"zdkc") {
        const std::optional<qint64> number = WholeNumber(text);
        return number ? std::optional<QVariant>(*number) : std::nullopt;
    }
    // sl must also be 0 or more: "-3" is refused and logged, while "0" is kept.
    if (column == u"sl") {
        const std::optional<qint64> number = WholeNumber(text);
        return number && *number >= 0 ? std::optional<QVariant>(*number) : std::nullopt;
    }
    // Every other column keeps the trimmed text as it is.
    return QVariant(text);
}

} // namespace

GoodsImportRow ConvertGoodsImportRow(const std::vector<std::optional<int>> &mapping,
                                     const ImportSourceRow &source, const ImportTarget &target)
{
    GoodsImportRow row;
    // Nothing for a column the source row lacks; empty for an unmapped line.
    const auto sourceValue = [&](int line) -> std::optional<QString> {
        if (line >= static_cast<int>(mapping.size()) || !mapping[line])
            return QString();
        if (*mapping[line] < 0 || *mapping[line] >= source.size())
            return std::nullopt;
        return source[*mapping[line]].trimmed();
    };
    row.name = sourceValue(NameLine).value_or(QString());
    const std::optional<QString> number = sourceValue(NumberLine);
    // A row with no name, an unmapped number line, or a number column beyond the row is skipped
    // with no columns and no log line.
    if (row.name.isEmpty() || !number || NumberLine >= static_cast<int>(mapping.size())
        || !mapping[NumberLine])
        return row;
    // A mapped but empty number is the one skip that is logged.
    if (number->isEmpty()) {
        row.log.append(QStringLiteral("[%1]  商品编号为空，未导入。").arg(row.name));
        return row;
    }
    // pid, lidtext and jm (PinyinInitials of the name) come first; the mapped columns follow in
    // GoodsFieldColumns order.
    std::vector<std::pair<QString, QVariant>> columns = {
        {QStringLiteral("pid"), target.groupId},
        {QStringLiteral("lidtext"), target.groupName},
        {QStringLiteral("jm"), PinyinInitials(row.name)},
    };
    // Lines beyond either GoodsFieldColumns or the mapping are ignored.
    for (int line = 0; line < GoodsFieldColumns.size() && line < static_cast<int>(mapping.size());
         ++line) {
        if (!mapping[line])
            continue;
        const QString &column = GoodsFieldColumns[line];
        const std::optional<QString> text = sourceValue(line);
        const std::optional<QVariant> value = text ? ColumnValue(column, *text) : std::nullopt;
        // A refused value is logged under the field's caption and its column is left out, so the
        // row is still stored without it.
        if (!value) {
            row.log.append(QStringLiteral("[%1]  %2 导入有错误。")
                               .arg(row.name, GoodsFieldCaptions[line]));
            continue;
        }
        // Only a non-NULL sl sets quantity, so an empty sl cell stores NULL and brings no stock
        // movement.
        if (column == u"sl" && !value->isNull())
            row.quantity = value->toLongLong();
        columns.emplace_back(column, *value);
    }
    row.columns = std::move(columns);
    return row;
}

GoodsImportResult StoreImportedGoods(TdmSMS &module, const GoodsImportRow &row,
                                     const QString &operatorName)
{
    // A skipped row reports Stored without touching the database.
    if (!row.columns)
        return GoodsImportResult::Stored;
    QString number;
    QString barcode;
    // number and barcode stay empty when the columns lack sbh or txm; an empty barcode skips its
    // check.
    for (const auto &[column, value] : *row.columns) {
        if (column == u"sbh")
            number = value.toString();
        else if (column == u"txm")
            barcode = value.toString();
    }
    GoodsImportResult result = GoodsImportResult::Stored;
    const auto store = [&] {
        // A hit on either check returns DuplicateNumber before anything is written, so the unit
        // ends with no change.
        if (GoodsNumberTaken(module, number, std::nullopt)
            || (!barcode.isEmpty() && GoodsBarcodeTaken(module, barcode, std::nullopt))) {
            result = GoodsImportResult::DuplicateNumber;
            return;
        }
        // The new row's ID ties the stock movement to the inserted goods.
        const qint64 id = InsertRow(module.connClient.database(), QStringLiteral("spxx"),
                                    *row.columns);
        if (row.quantity) {
            StockMovement movement;
            movement.kind = StockMovementKind::ExcelImport;
            movement.goodsId = id;
            movement.goodsName = row.name;
            movement.quantity = *row.quantity;
            movement.operatorName = operatorName;
            AppendStockMovement(module, movement);
        }
    };
    // Inside a caller's open transaction, such as an import slice, a savepoint lets this one row
    // roll back alone; otherwise the row gets a transaction of its own.
    if (module.connClient.inTransaction())
        InSavepoint(module.connClient, store);
    else
        InTransaction(module.connClient, store);
    return result;
}
