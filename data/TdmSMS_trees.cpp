// The goods-group tree of the data module.
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

#include <QSet>
#include <QSqlQuery>

#include <deque>

TreeNode TdmSMS::LoadGoodsGroupTree()
{
    TreeNode root{QStringLiteral("商品管理"), 0, QVariant(), {}};
    // Level by level, children in the order the table gives them; a group already in the
    // tree is not added again, so a parent chain that loops ends.
    QSet<int> placed{0};
    std::deque<TreeNode *> waiting{&root};
    while (!waiting.empty()) {
        TreeNode *parent = waiting.front();
        waiting.pop_front();
        spADOQuery.open(QStringLiteral("SELECT * FROM spgroup WHERE FatherID = ? ORDER BY ID"),
                        {parent->nodeId.toInt()});
        const int count = spADOQuery.recordCount();
        for (int row = 0; row < count; ++row) {
            const int id = spADOQuery.value(row, QStringLiteral("ID")).toInt();
            if (placed.contains(id))
                continue;
            placed.insert(id);
            const QString name = spADOQuery.value(row, QStringLiteral("groupName")).toString();
            parent->children.push_back({name, id, 1, {}});
        }
        // The children are in place now, so pointers to them stay valid.
        for (TreeNode &child : parent->children)
            waiting.push_back(&child);
    }
    spADOQuery.open(QStringLiteral("SELECT * FROM spxx"));
    return root;
}

int TdmSMS::OpenGoodsOfGroup(int groupId)
{
    const QString condition =
        groupId == 0 ? QStringLiteral("pid > 0") : QStringLiteral("pid = ?");
    const QVariantList values = groupId == 0 ? QVariantList() : QVariantList{groupId};
    spADOQuery.open(QStringLiteral("SELECT * FROM spxx WHERE ") + condition, values);
    QSqlQuery sum = RunStatement(
        connClient.database(),
        QStringLiteral("SELECT COALESCE(SUM(sl), 0) FROM spxx WHERE ") + condition, values);
    return sum.next() ? sum.value(0).toInt() : 0;
}

int TdmSMS::AddGoodsGroup(int fatherId, const QString &name)
{
    const QString findSql =
        QStringLiteral("SELECT * FROM spgroup WHERE FatherID = ? AND groupName = ?");
    spmlADOQuery6.open(findSql, {fatherId, name});
    const bool exists = !spmlADOQuery6.isEmpty();
    spmlADOQuery6.close();
    if (exists)
        return -2;
    const qint64 id = InsertRow(connClient.database(), QStringLiteral("spgroup"),
                                {{QStringLiteral("FatherID"), fatherId},
                                 {QStringLiteral("groupName"), name}});
    return id > 0 ? static_cast<int>(id) : -1;
}

bool TdmSMS::RenameGoodsGroup(int groupId, const QString &oldName, const QString &newName)
{
    try {
        connClient.beginTransaction();
        try {
            RunStatement(connClient.database(),
                         QStringLiteral("UPDATE spgroup SET groupName = ? WHERE ID = ?"),
                         {newName, groupId});
            RunStatement(connClient.database(),
                         QStringLiteral("UPDATE spxx SET lidtext = ? "
                                        "WHERE lidtext = ? AND pid = ?"),
                         {newName, oldName, groupId});
            connClient.commit();
        } catch (const DatabaseError &) {
            connClient.rollback();
            throw;
        }
    } catch (const DatabaseError &) {
        return false;
    }
    return true;
}

QList<int> TdmSMS::goodsGroupAndDescendants(int groupId)
{
    QList<int> groups{groupId};
    if (groupId == 0)
        return groups;
    QSet<int> seen{groupId};
    for (qsizetype next = 0; next < groups.size(); ++next) {
        QSqlQuery children =
            RunStatement(connClient.database(),
                         QStringLiteral("SELECT ID FROM spgroup WHERE FatherID = ? ORDER BY ID"),
                         {groups.at(next)});
        while (children.next()) {
            const int child = children.value(0).toInt();
            if (!seen.contains(child)) {
                seen.insert(child);
                groups.append(child);
            }
        }
    }
    return groups;
}

void TdmSMS::DeleteGoodsGroup(int groupId)
{
    const QList<int> groups = goodsGroupAndDescendants(groupId);
    // One transaction, so a failure leaves no group without its goods or goods without
    // their group.
    const bool ownTransaction = !connClient.inTransaction();
    if (ownTransaction)
        connClient.beginTransaction();
    try {
        for (int group : groups) {
            RunStatement(connClient.database(), QStringLiteral("DELETE FROM spxx WHERE pid = ?"),
                         {group});
            RunStatement(connClient.database(),
                         QStringLiteral("DELETE FROM spgroup WHERE ID = ?"), {group});
        }
        if (ownTransaction)
            connClient.commit();
    } catch (...) {
        if (ownTransaction)
            connClient.rollback();
        throw;
    }
    if (spADOQuery.active())
        spADOQuery.open();
}
