#pragma once

#include "data/connection.h"
#include "data/tree_node.h"

#include <QString>
#include <QVariantList>

#include <functional>

// A table of groups that nest to any depth (ID, FatherID, groupName) and the table of the
// items filed in them. Members and goods share every walk over it.
struct GroupTable {
    QString groups;        // "Customergroup"
    QString items;         // "Custom"
    QString itemGroup;     // the items' group column: "lid"
    QString rootCaption;   // "会员管理"
};

const GroupTable &MemberGroups();
const GroupTable &GoodsGroups();

// Rows of the items of a group and every group below it, as a condition on one column with
// its bound values; group 0 stands for the items and groups filed under 0 alone.
struct GroupCondition {
    QString sql;
    QVariantList values;
};
GroupCondition GroupAndDescendantsCondition(const GroupTable &table, int groupId,
                                            const QString &column);

// The tree under the root (ID 0), level by level, children in ID order. A group already in
// the tree is not added again, so a parent chain that loops back ends.
TreeNode LoadGroupTree(const TConnection &connection, const GroupTable &table);

// The new group's ID from the insert; -2 when the parent already has a group of that name
// (without case). One transaction (or the caller's).
int AddGroup(TConnection &connection, const GroupTable &table, int fatherId,
             const QString &name);

// Renames the group and the group text of its items whose text is the old name, in one
// transaction; false after rolling back when it failed. Inside a caller's transaction a
// failure raises instead, for the caller to roll back.
bool RenameGroup(TConnection &connection, const GroupTable &table, int groupId,
                 const QString &oldName, const QString &newName);

// Deletes the group, every group below it and their items, in one transaction (or the
// caller's). beforeItemsGo runs first inside it with the items' condition.
void DeleteGroup(TConnection &connection, const GroupTable &table, int groupId,
                 const std::function<void(const GroupCondition &items)> &beforeItemsGo = {});
