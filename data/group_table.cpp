/*
 * Group-tree operations shared by members and goods, driven by a GroupTable that names the group
 * table, the item table and the items' group column. Membership below a group is computed in SQL
 * by a recursive walk over FatherID, which the delete uses and callers can use as an item filter.
 * The tree for display is built in memory from one read. Writes run in their own transaction
 * unless the connection already has one, in which case failures reach the caller.
 */
#include "data/group_table.h"

#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <deque>
#include <vector>

const GroupTable &MemberGroups()
{
    static const GroupTable table{QStringLiteral("Customergroup"), QStringLiteral("Custom"),
                                  QStringLiteral("lid"), QStringLiteral("会员管理")};
    return table;
}

const GroupTable &GoodsGroups()
{
    static const GroupTable table{QStringLiteral("spgroup"), QStringLiteral("spxx"),
                                  QStringLiteral("pid"), QStringLiteral("商品管理")};
    return table;
}

GroupCondition GroupAndDescendantsCondition(const GroupTable &table, int groupId,
                                            const QString &column)
{
    // Group 0 is the root, not a row. A walk down from 0 would take every top-level group, so 0
    // matches only the column value 0.
    if (groupId == 0)
        return {column + QStringLiteral(" = ?"), {0}};
    // UNION drops what is already found, so a parent chain that loops back ends.
    return {QStringLiteral("%1 IN (WITH RECURSIVE below(ID) AS (SELECT ? UNION "
                           "SELECT g.ID FROM \"%2\" g JOIN below ON g.FatherID = below.ID) "
                           "SELECT ID FROM below)")
                .arg(column, table.groups),
            {groupId}};
}

TreeNode LoadGroupTree(const TConnection &connection, const GroupTable &table)
{
    struct Group {
        int id;
        QString name;
    };
    // One read of the table; the tree is built from it in memory.
    QHash<int, std::vector<Group>> childrenOf;
    QSqlQuery rows = RunStatement(connection.database(),
                                  QStringLiteral("SELECT ID, FatherID, groupName FROM \"%1\" "
                                                 "ORDER BY ID")
                                      .arg(table.groups));
    while (rows.next()) {
        // Groups are bucketed by FatherID; because the query orders by ID, each bucket lists its
        // children in ID order.
        childrenOf[rows.value(1).toInt()].push_back(
            {rows.value(0).toInt(), rows.value(2).toString()});
    }

    // The tree is built breadth-first from the root. placed starts with 0 so no row with ID 0 goes
    // under the root, and a group whose parent chain never reaches 0 is never visited and stays
    // out of the tree.
    TreeNode root{table.rootCaption, 0, QVariant(), {}};
    QSet<int> placed{0};
    std::deque<TreeNode *> waiting{&root};
    while (!waiting.empty()) {
        TreeNode *parent = waiting.front();
        waiting.pop_front();
        for (const Group &group : childrenOf.value(parent->nodeId.toInt())) {
            // A group already placed is skipped, so each node is expanded at most once and the
            // loop ends.
            if (placed.contains(group.id))
                continue;
            placed.insert(group.id);
            parent->children.push_back({group.name, group.id, 1, {}});
        }
        // The children are in place now, so pointers to them stay valid.
        for (TreeNode &child : parent->children)
            waiting.push_back(&child);
    }
    return root;
}

namespace {

// Runs the writes in a transaction of their own, or inside the caller's when one is open.
template <typename Writes>
void InOwnOrCallersTransaction(TConnection &connection, Writes writes)
{
    if (connection.inTransaction())
        writes();
    else
        InTransaction(connection, writes);
}

} // namespace

int AddGroup(TConnection &connection, const GroupTable &table, int fatherId,
             const QString &name)
{
    int result = -1;
    InOwnOrCallersTransaction(connection, [&] {
        // groupName compares without case (its column is NOCASE).
        QSqlQuery same = RunStatement(
            connection.database(),
            QStringLiteral("SELECT 1 FROM \"%1\" WHERE FatherID = ? AND groupName = ?")
                .arg(table.groups),
            {fatherId, name});
        if (same.next()) {
            // -2 tells the caller of a duplicate name under that parent; returning early writes
            // nothing.
            result = -2;
            return;
        }
        const qint64 id = InsertRow(connection.database(), table.groups,
                                    {{QStringLiteral("FatherID"), fatherId},
                                     {QStringLiteral("groupName"), name}});
        // An insert id of 0 or less is reported as -1, the same as the starting result.
        result = id > 0 ? static_cast<int>(id) : -1;
    });
    return result;
}

bool RenameGroup(TConnection &connection, const GroupTable &table, int groupId,
                 const QString &oldName, const QString &newName)
{
    auto writes = [&] {
        RunStatement(connection.database(),
                     QStringLiteral("UPDATE \"%1\" SET groupName = ? WHERE ID = ?")
                         .arg(table.groups),
                     {newName, groupId});
        // Only items whose text still equals the old name are changed, so an item with a different
        // text keeps it.
        RunStatement(connection.database(),
                     QStringLiteral("UPDATE \"%1\" SET lidtext = ? WHERE lidtext = ? AND %2 = ?")
                         .arg(table.items, table.itemGroup),
                     {newName, oldName, groupId});
    };
    // Inside the caller's transaction a failure is not caught here, so the caller can roll back
    // the whole unit.
    if (connection.inTransaction()) {
        writes();
        return true;
    }
    try {
        InTransaction(connection, writes);
    } catch (const DatabaseError &) {
        return false;
    }
    return true;
}

void DeleteGroup(TConnection &connection, const GroupTable &table, int groupId,
                 const std::function<void(const GroupCondition &items)> &beforeItemsGo)
{
    // For group 5 with children 7 and 9, items is itemGroup IN the walk from 5 and groups is ID IN
    // the same walk, so both cover 5, 7 and 9.
    const GroupCondition items = GroupAndDescendantsCondition(table, groupId, table.itemGroup);
    const GroupCondition groups =
        GroupAndDescendantsCondition(table, groupId, QStringLiteral("ID"));
    // One transaction, so a failure leaves no group without its items or items without
    // their group. The items go first: the groups' walk still finds every group then.
    InOwnOrCallersTransaction(connection, [&] {
        if (beforeItemsGo)
            beforeItemsGo(items);
        // If the groups went first, the items' walk would find only group 5 itself, since the
        // SELECT ? seed needs no row, and the items of 7 and 9 would survive.
        RunStatement(connection.database(),
                     QStringLiteral("DELETE FROM \"%1\" WHERE ").arg(table.items) + items.sql,
                     items.values);
        RunStatement(connection.database(),
                     QStringLiteral("DELETE FROM \"%1\" WHERE ").arg(table.groups) + groups.sql,
                     groups.values);
    });
}
