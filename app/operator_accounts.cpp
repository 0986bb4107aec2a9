/*
 * Reads the operator table czyb and the rights table qx through parameter-bound statements. The
 * overloads without a database use dmSMS->connClient, so they need the data module and its open
 * connection. The login uses the overloads that take a connection to the account's main file.
 * CheckOperatorLogin yields a stored name and group, which LoadOperatorRights turns into
 * Session.OperatorRights.
 */
#include "app/operator_accounts.h"

#include "app/rights.h"
#include "core/session.h"
#include "data/password_hash.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

std::optional<OperatorRecord> FindOperator(qint64 id)
{
    // Columns 0 to 5 fill the OperatorRecord fields in order; the password column czymm is not
    // selected.
    QSqlQuery query = RunStatement(
        dmSMS->connClient.database(),
        QStringLiteral("select ID, czyname, phone, address, bz, qxz from czyb where ID = ?"),
        {id});
    if (!query.next())
        return std::nullopt;
    return OperatorRecord{query.value(0).toLongLong(), query.value(1).toString(),
                          query.value(2).toString(),   query.value(3).toString(),
                          query.value(4).toString(),   query.value(5).toString()};
}

bool OperatorNameTaken(const QString &name, qint64 exceptId)
{
    QSqlQuery query = RunStatement(
        dmSMS->connClient.database(),
        QStringLiteral("select count(*) from czyb where czyname = ? collate nocase and ID <> ?"),
        {name.trimmed(), exceptId});
    // Taken when the count is above zero; a query with no row counts as not taken.
    return query.next() && query.value(0).toLongLong() > 0;
}

std::optional<OperatorLogin> CheckOperatorLogin(const QString &name, const QString &password)
{
    return CheckOperatorLogin(dmSMS->connClient.database(), name, password);
}

std::optional<OperatorLogin> CheckOperatorLogin(const QSqlDatabase &database, const QString &name,
                                                const QString &password)
{
    const QString typed = password.trimmed();
    QSqlQuery query = RunStatement(
        database,
        QStringLiteral("select czyname, czymm, qxz from czyb where czyname = ? collate nocase"),
        {name.trimmed()});
    // Several rows may match a name when they differ only in case. The first row whose stored
    // password matches the typed one wins, so "Ann" and "ANN" each log in with their own password.
    while (query.next()) {
        if (StoredPasswordMatches(typed, query.value(1).toString()))
            return OperatorLogin{query.value(0).toString().trimmed(), query.value(2).toInt()};
    }
    return std::nullopt;
}

QString OperatorTableDamagedText(const QString &reason)
{
    return QStringLiteral("账号数据库已损坏，无法读取操作员，不能登录。请从备份恢复数据库。\n")
           + reason;
}

void LoadOperatorRights(int group)
{
    LoadOperatorRights(dmSMS->connClient.database(), group);
}

void LoadOperatorRights(const QSqlDatabase &database, int group)
{
    std::vector<std::pair<int, int>> rows;
    QSqlQuery query = RunStatement(database,
                                   QStringLiteral("select qxid, isok from qx where qxd = ?"),
                                   {group});
    // Every qx row of the group is collected before RightsFromRows builds the rights, which then
    // replace Session.OperatorRights whole.
    while (query.next())
        rows.emplace_back(query.value(0).toInt(), query.value(1).toInt());
    Session.OperatorRights = RightsFromRows(rows);
}
