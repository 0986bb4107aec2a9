/*
 * Turns a TreeNode hierarchy into QTreeWidget items: FillTree clears the view and adds the root,
 * and setNodeData recurses over the children, storing the id and image index in custom roles only
 * when they are valid.
 */
#include "app/tree_filling.h"

#include "data/tree_roles.h"

#include <QTreeWidget>

namespace {

void setNodeData(QTreeWidgetItem *item, const TreeNode &node)
{
    if (node.nodeId.isValid())
        item->setData(0, TreeNodeIdRole, node.nodeId);
    if (node.imageIndex.isValid())
        item->setData(0, TreeImageIndexRole, node.imageIndex);
    // Each child becomes an item of its parent, so the recursion is as deep as the tree.
    for (const TreeNode &child : node.children)
        setNodeData(new QTreeWidgetItem(item, QStringList(child.caption)), child);
}

} // namespace

void FillTree(QTreeWidget *tree, const TreeNode &root)
{
    if (!tree)
        return;
    tree->clear();
    auto *item = new QTreeWidgetItem(tree, QStringList(root.caption));
    setNodeData(item, root);
    item->setExpanded(true);
}
