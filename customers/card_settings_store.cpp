/*
 * Reads and writes rows of the two card-settings tables, schemes in kyhzl and levels in zkk,
 * through dmSMS's connClient. SchemeRow and LevelRow become ordered column lists. saveRow and
 * DeleteCardRow run each change inside InTransaction together with its operation-log line, so the
 * row change and the log line are written together. The two loads read a single row by ID and give
 * nothing when there is none.
 */
#include "customers/card_settings_store.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace {

using Columns = std::vector<std::pair<QString, QVariant>>;

QString tableName(CardTable table)
{
    // Every statement takes its table name from here; only these two fixed names are ever
    // formatted into the SQL, while every value is bound.
    return table == CardTable::Schemes ? QStringLiteral("kyhzl") : QStringLiteral("zkk");
}

std::optional<QSqlQuery> loadRow(TdmSMS &module, CardTable table, qint64 id)
{
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(tableName(table)), {id});
    // Only the first row matching the ID is read.
    if (!query.next())
        return std::nullopt;
    return query;
}

Columns schemeColumns(const SchemeRow &row)
{
    const SchemeKind kind = row.kind;
    // Only a deposit scheme stores a ratio, credited over deposit: 110 credited on 100 deposited
    // stores "1.1". The other kinds store "0". RatioText needs a deposit above 0, which
    // CheckSchemeAmounts requires for this kind.
    const QString ratio = kind == SchemeKind::Deposit
        ? RatioText(row.amounts.ljxf, row.amounts.zhje)
        : QStringLiteral("0");
    // yetx is always stored as "0", and yhzl and yhzlid both follow from the single kind value.
    return {{QStringLiteral("kmc"), row.name},
            {QStringLiteral("yhzl"), SchemeKindText(kind)},
            {QStringLiteral("yhzlid"), QString::number(static_cast<int>(kind))},
            {QStringLiteral("ljxf"), row.amounts.ljxf},
            {QStringLiteral("zhje"), row.amounts.zhje},
            {QStringLiteral("yhl"), ratio},
            {QStringLiteral("yetx"), QStringLiteral("0")},
            {QStringLiteral("yhsm"), row.description}};
}

Columns levelColumns(const LevelRow &row)
{
    // jfbz is always "10"; the rate goes in as the typed text, and low and high fill sx and xx.
    return {{QStringLiteral("kmc"), row.name},
            {QStringLiteral("zkl"), row.rate},
            {QStringLiteral("jfbz"), QStringLiteral("10")},
            {QStringLiteral("sx"), row.low},
            {QStringLiteral("xx"), row.high}};
}

qint64 saveRow(TdmSMS &module, CardTable table, std::optional<qint64> id,
               const Columns &columns, const QString &logText)
{
    // An update keeps the given ID; an insert replaces the -1 with the ID InsertRow returns.
    qint64 savedId = id.value_or(-1);
    InTransaction(module.connClient, [&] {
        if (id) {
            // Anything other than exactly one changed row throws inside the transaction, so a row
            // that no longer exists writes no log line.
            if (UpdateRow(module.connClient.database(), tableName(table), *id, columns) != 1)
                throw DatabaseError(
                    QStringLiteral("%1 的第 %2 行不存在").arg(tableName(table)).arg(*id));
        } else {
            savedId = InsertRow(module.connClient.database(), tableName(table), columns);
        }
        // The log line is written after the row change and inside the same transaction.
        module.WriteOperationLog(logText);
    });
    return savedId;
}

} // namespace

bool IsSystemCardRow(qint64 id)
{
    // IDs 1 through 4 count as system rows in both tables.
    return id >= 1 && id <= 4;
}

std::optional<SchemeRow> LoadScheme(TdmSMS &module, qint64 id)
{
    const std::optional<QSqlQuery> query = loadRow(module, CardTable::Schemes, id);
    if (!query)
        return std::nullopt;
    SchemeRow row;
    row.name = query->value(QStringLiteral("kmc")).toString();
    // A yhzlid that is not "1", "2" or "3" after trimming is read as a deposit scheme.
    row.kind = SchemeKindOf(query->value(QStringLiteral("yhzlid")).toString())
                   .value_or(SchemeKind::Deposit);
    row.amounts.ljxf = query->value(QStringLiteral("ljxf")).toLongLong();
    row.amounts.zhje = query->value(QStringLiteral("zhje")).toLongLong();
    row.description = query->value(QStringLiteral("yhsm")).toString();
    return row;
}

std::optional<LevelRow> LoadLevel(TdmSMS &module, qint64 id)
{
    const std::optional<QSqlQuery> query = loadRow(module, CardTable::Levels, id);
    if (!query)
        return std::nullopt;
    // sx and xx go through toInt, so a column that is not a number reads as 0.
    return LevelRow{query->value(QStringLiteral("kmc")).toString(),
                    query->value(QStringLiteral("zkl")).toString(),
                    query->value(QStringLiteral("sx")).toInt(),
                    query->value(QStringLiteral("xx")).toInt()};
}

bool CardNameTaken(TdmSMS &module, CardTable table, const QString &name,
                   std::optional<qint64> ownId)
{
    // COLLATE NOCASE makes the name comparison ignore case. LIMIT 1 suffices because only whether
    // any row matches is needed. Without an own ID, the ID test is given -1.
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID FROM %1 WHERE kmc = ? COLLATE NOCASE AND ID <> ? LIMIT 1")
            .arg(tableName(table)),
        {name, ownId.value_or(-1)});
    return query.next();
}

qint64 SaveScheme(TdmSMS &module, std::optional<qint64> id, const SchemeRow &row,
                  const QString &logText)
{
    return saveRow(module, CardTable::Schemes, id, schemeColumns(row), logText);
}

qint64 SaveLevel(TdmSMS &module, std::optional<qint64> id, const LevelRow &row,
                 const QString &logText)
{
    return saveRow(module, CardTable::Levels, id, levelColumns(row), logText);
}

void DeleteCardRow(TdmSMS &module, CardTable table, qint64 id, const QString &logText)
{
    InTransaction(module.connClient, [&] {
        // The number of deleted rows is not checked, so an ID with no row still writes the log
        // line.
        RunStatement(module.connClient.database(),
                     QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableName(table)), {id});
        module.WriteOperationLog(logText);
    });
}
