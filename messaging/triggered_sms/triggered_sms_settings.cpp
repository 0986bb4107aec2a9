/*
 * Reads and writes the single settings row of the table `other` on dmSMS's client connection.
 * Loading takes the lowest-ID row. Storing runs in a transaction and updates only the named switch
 * columns of that row, or inserts a full row of switches when the table is empty. mainConnection
 * throws before any statement runs when dmSMS is missing or disconnected.
 */
#include "messaging/triggered_sms/triggered_sms_settings.h"

#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "data/transaction.h"

#include <utility>
#include <vector>

namespace {

using Switches = std::vector<std::pair<QString, bool>>;

TConnection &mainConnection()
{
    if (!dmSMS || !dmSMS->connClient.connected())
        throw DatabaseError(QStringLiteral("数据库没有打开。"));
    return dmSMS->connClient;
}

// Sets the switches of the first row, or makes the row when there is none.
void storeSwitches(const QSqlDatabase &database, const Switches &switches)
{
    // Picks the lowest ID, the same rule LoadTriggeredSmsSettings uses, so the row written is the
    // row the dialogs showed.
    QSqlQuery first = RunStatement(database,
                                   QStringLiteral("SELECT ID FROM other ORDER BY ID LIMIT 1"));
    if (!first.next()) {
        // A new row: every other switch off, the templates empty as they were shown.
        std::vector<std::pair<QString, QVariant>> values;
        // Every switch column gets a value, and names absent from `switches` are off. Example:
        // StoreHangupSmsSwitches(true, false) on an empty table inserts isgj on and the other five
        // off.
        for (const char *column : {"isgj", "isqd", "isxfdx", "isjfdx", "iskkdx", "isczdx"}) {
            bool on = false;
            for (const auto &[name, value] : switches) {
                if (name == QLatin1String(column))
                    on = value;
            }
            values.emplace_back(QString::fromLatin1(column), YesNoValue(on));
        }
        InsertRow(database, QStringLiteral("other"), values);
        return;
    }
    // For the hang-up pair this builds "UPDATE other SET isgj = ?, isqd = ? WHERE ID = ?", binding
    // the switches in order and then the first row's ID.
    QStringList assignments;
    QVariantList values;
    for (const auto &[column, on] : switches) {
        assignments << column + QStringLiteral(" = ?");
        values << YesNoValue(on);
    }
    values << first.value(0);
    RunStatement(database,
                 QStringLiteral("UPDATE other SET %1 WHERE ID = ?").arg(assignments.join(u", ")),
                 values);
}

} // namespace

TriggeredSmsSettingsRow LoadTriggeredSmsSettings()
{
    QSqlQuery query = RunStatement(mainConnection().database(),
                                   QStringLiteral("SELECT * FROM other ORDER BY ID LIMIT 1"));
    TriggeredSmsSettingsRow row;
    // An empty table returns the default row instead of throwing.
    if (!query.next())
        return row;
    // Switches are read through StoredYesNo, the counterpart of the YesNoValue used when writing;
    // templates are read as plain text.
    auto flag = [&](const char *column) {
        return StoredYesNo(query.value(QString::fromLatin1(column)));
    };
    auto text = [&](const char *column) {
        return query.value(QString::fromLatin1(column)).toString();
    };
    row.isgj = flag("isgj");
    row.isqd = flag("isqd");
    row.gjMSG = text("gjMSG");
    row.qdmsg = text("qdmsg");
    row.isxfdx = flag("isxfdx");
    row.xfdx = text("xfdx");
    row.isjfdx = flag("isjfdx");
    row.jfdx = text("jfdx");
    row.iskkdx = flag("iskkdx");
    row.kkdx = text("kkdx");
    row.isczdx = flag("isczdx");
    row.czdx = text("czdx");
    return row;
}

void StoreHangupSmsSwitches(bool incoming, bool outgoing)
{
    TConnection &connection = mainConnection();
    // The lookup and the write share one transaction, so the row found is the row changed.
    InTransaction(connection, [&] {
        storeSwitches(connection.database(),
                      {{QStringLiteral("isgj"), incoming}, {QStringLiteral("isqd"), outgoing}});
    });
}

void StoreMemberSmsSwitches(bool consumption, bool points, bool cardOpen, bool recharge)
{
    TConnection &connection = mainConnection();
    InTransaction(connection, [&] {
        storeSwitches(connection.database(), {{QStringLiteral("isxfdx"), consumption},
                                              {QStringLiteral("isjfdx"), points},
                                              {QStringLiteral("iskkdx"), cardOpen},
                                              {QStringLiteral("isczdx"), recharge}});
        dmSMS->WriteOperationLog(QStringLiteral("设置会员-触发短信。"));
    });
}

// Example: "ab\r\nc" becomes "ab\nc", which is 4 code points plus 1 line break, giving "共5字". A
// surrogate pair counts as one character.
QString TemplateLengthText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype characters = lines.toUcs4().size() + lines.count(u'\n');
    return QStringLiteral("共%1字").arg(characters);
}
