#include "core/datetime_text.h"
#include "core/session.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

namespace {

// The text cut to what the syslog column keeps: the command that logs has already done
// its work and must not fail for the length of its log line.
QString Fitted(const QString &column, const QString &text)
{
    const TableDefinition *table =
        SchemaOf(DatabaseFile::Main).findTable(QStringLiteral("syslog"));
    const ColumnDefinition *definition = table ? table->findColumn(column) : nullptr;
    if (!definition || definition->maxLength <= 0 || text.size() <= definition->maxLength)
        return text;
    int length = definition->maxLength;
    // Never split a surrogate pair.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

void TdmSMS::WriteOperationLog(const QString &text)
{
    // Start-up and login write nothing; the log begins once the main window has been shown.
    if (!Session.SessionStarted)
        return;
    InsertRow(connClient.database(), QStringLiteral("syslog"),
              {{QStringLiteral("czy"), Fitted(QStringLiteral("czy"), Session.CurrentOperator)},
               {QStringLiteral("cznr"), Fitted(QStringLiteral("cznr"), text)},
               {QStringLiteral("eventdate"), datetime::StoredDateTime(vcl::Now())}});
}
