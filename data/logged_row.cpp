/*
 * Reads one row by its ID and saves one row together with its operation-log line, both through the
 * module's client connection. SaveRowWithLog puts the log line and the insert or update in one
 * InTransaction call, so an exception from either step leaves neither behind, as the header
 * states.
 */
#include "data/logged_row.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

namespace {

void updateRow(TdmSMS &module, const QString &table, int id, const RowColumns &columns)
{
    // Zero affected rows means the ID is gone. The throw happens inside the transaction, so the
    // log line already written is rolled back with it.
    if (UpdateRow(module.connClient.database(), table, id, columns) != 1)
        throw DatabaseError(QStringLiteral("%1 中没有编号为 %2 的记录").arg(table).arg(id));
}

} // namespace

std::optional<QSqlRecord> LoadRowById(TdmSMS &module, const QString &table, int id)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT * FROM \"%1\" WHERE ID = ?").arg(table),
                                   {id});
    // Only the first row the query yields is returned.
    if (!query.next())
        return std::nullopt;
    return query.record();
}

int SaveRowWithLog(TdmSMS &module, const QString &table, std::optional<int> id,
                   const QString &logText, const RowColumns &columns)
{
    // The caller's ID is returned for an update. For an insert, the -1 is overwritten with the new
    // row's ID before returning.
    int savedId = id.value_or(-1);
    InTransaction(module.connClient, [&] {
        // The log line comes before the row change inside the same transaction, so a failure in
        // either one discards both.
        module.WriteOperationLog(logText);
        if (id)
            updateRow(module, table, *id, columns);
        else
            savedId = static_cast<int>(InsertRow(module.connClient.database(), table, columns));
    });
    return savedId;
}
