// The member-group tree and its commands.
#include "core/datetime_text.h"
#include "data/group_table.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

TreeNode TdmSMS::ReadClientGroupTree()
{
    // Passes MemberGroups() to the shared group helpers, which read the tree over connClient.
    return LoadGroupTree(connClient, MemberGroups());
}

TreeNode TdmSMS::LoadClientGroupTree()
{
    TreeNode root = ReadClientGroupTree();
    // Besides building the tree, this fills the member grid with the first 100 members by ID.
    qryClient.open(QStringLiteral("SELECT * FROM Custom ORDER BY ID LIMIT 100"));
    return root;
}

int TdmSMS::AddClientGroup(int fatherId, const QString &name)
{
    return AddGroup(connClient, MemberGroups(), fatherId, name);
}

bool TdmSMS::RenameClientGroup(int groupId, const QString &oldName, const QString &newName)
{
    return RenameGroup(connClient, MemberGroups(), groupId, oldName, newName);
}

void TdmSMS::DeleteClientGroup(int groupId)
{
    // DeleteGroup hands over the SQL condition and values that pick the group's members; both go
    // to the ledger writer unchanged.
    DeleteGroup(connClient, MemberGroups(), groupId, [this](const GroupCondition &members) {
        WriteDeletedMembersLedger(members.sql, members.values);
    });
    // The grid is reopened only when it is already open, so it shows the deletion.
    if (qryClient.active())
        qryClient.open();
}

void TdmSMS::WriteDeletedMembersLedger(const QString &condition, const QVariantList &values)
{
    // A balance never goes without its card-ledger row.
    RunStatement(connClient.database(),
                 QStringLiteral("INSERT INTO hycz (hykh, hyid, hymc, khrq, czje, sjje, oldje, "
                                "czlx, bz) SELECT hykh, CAST(ID AS TEXT), khmc, ?, -knje, "
                                "-knje, knje, ?, ? FROM Custom WHERE COALESCE(knje, 0) <> 0 "
                                "AND (")
                     + condition + u')',
                 QVariantList{datetime::StoredDateTime(vcl::Now()),
                              QStringLiteral("手动删除会员"), QStringLiteral("会员删除余额清空")}
                     + values);
}
