/*
 * Builds tree items recursively: each child item gets its caption, and the recursion sets its ID.
 * A node whose ID is invalid leaves its item's data unset.
 */
#include "customers/group_tree_items.h"

#include "data/tree_roles.h"

#include <QTreeWidgetItem>

void AddGroupTreeChildren(QTreeWidgetItem *item, const TreeNode &node)
{
    if (node.nodeId.isValid())
        item->setData(0, TreeNodeIdRole, node.nodeId);
    for (const TreeNode &child : node.children)
        AddGroupTreeChildren(new QTreeWidgetItem(item, QStringList(child.caption)), child);
}
