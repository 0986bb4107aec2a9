/*
 * Writes the member-list changes on the client connection: delete, move and duplicate deletion,
 * each run inside InTransaction, plus the duplicate search and the ordered reload statement. Each
 * write and the duplicate search exclude the walk-in customer by binding WalkInCustomerName to
 * NotWalkIn. A delete first reads the member's name, writes the deleted-members ledger with the
 * same condition and only then removes the row.
 */
#include "customers/member_list_writes.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// In SQLite, "IS NOT" also compares nulls, so a member with a null name counts as not the walk-in
// customer.
const QString NotWalkIn = QStringLiteral("khmc IS NOT ?");

// Deletes the members (walk-in customer excepted) after their ledger rows; each member's log
// line comes first when asked for.
void deleteMembers(TdmSMS &module, const std::vector<int> &memberIds, bool logEach)
{
    const QSqlDatabase database = module.connClient.database();
    for (const int memberId : memberIds) {
        const QString condition = QStringLiteral("ID = ? AND ") + NotWalkIn;
        const QVariantList values{memberId, WalkInCustomerName};
        QSqlQuery name = RunStatement(
            database, QStringLiteral("SELECT khmc FROM Custom WHERE ") + condition, values);
        // A missing ID or the walk-in customer matches nothing and is skipped without a log or
        // ledger line.
        if (!name.next())
            continue;
        if (logEach)
            module.WriteOperationLog(QStringLiteral("删除会员：") + name.value(0).toString());
        // Must run before the DELETE, while the row still matches the condition.
        module.WriteDeletedMembersLedger(condition, values);
        RunStatement(database, QStringLiteral("DELETE FROM Custom WHERE ") + condition, values);
    }
}

} // namespace

void DeleteListedMembers(TdmSMS &module, const std::vector<int> &memberIds)
{
    InTransaction(module.connClient, [&] { deleteMembers(module, memberIds, true); });
}

void MoveMembers(TdmSMS &module, const std::vector<int> &memberIds, int groupId,
                 const QString &groupName, const QString &logText)
{
    InTransaction(module.connClient, [&] {
        // An empty logText writes no log line.
        if (!logText.isEmpty())
            module.WriteOperationLog(logText);
        for (const int memberId : memberIds) {
            RunStatement(module.connClient.database(),
                         QStringLiteral("UPDATE Custom SET lid = ?, lidtext = ? WHERE ID = ? AND ")
                             + NotWalkIn,
                         {groupId, groupName, memberId, WalkInCustomerName});
        }
    });
}

std::vector<int> DuplicateMemberIds(TdmSMS &module)
{
    // A member is listed when a later ID has the same non-empty mobile number. For example, IDs 4,
    // 8 and 12 sharing one number give 4 and 8, and 12 is kept.
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID FROM Custom AS member WHERE member.sj <> '' AND "
                       "member.khmc IS NOT ? AND EXISTS (SELECT 1 FROM Custom AS later WHERE "
                       "later.sj = member.sj AND later.ID > member.ID AND later.khmc IS NOT ?) "
                       "ORDER BY ID"),
        {WalkInCustomerName, WalkInCustomerName});
    std::vector<int> ids;
    while (query.next())
        ids.push_back(query.value(0).toInt());
    return ids;
}

void DeleteDuplicateMembers(TdmSMS &module, const std::vector<int> &memberIds)
{
    InTransaction(module.connClient, [&] {
        deleteMembers(module, memberIds, false);
        // The log line is written after the deletions, inside the same transaction.
        module.WriteOperationLog(QStringLiteral("过滤重新客户信息"));
    });
}

QString MembersInOrderStatement()
{
    // json_each of the bound array yields each ID with its position as key, so rows follow the
    // list's order; IDs no longer in Custom drop out.
    return QStringLiteral("SELECT Custom.* FROM Custom JOIN json_each(?) AS listed "
                          "ON Custom.ID = listed.value ORDER BY listed.key");
}

QString MemberIdList(const std::vector<int> &memberIds)
{
    return JsonIdList(memberIds);
}
