#pragma once

#include "data/tree_node.h"

class QTreeWidgetItem;

// Adds the node's children below the item, each with its group ID; the item takes the
// node's own ID.
void AddGroupTreeChildren(QTreeWidgetItem *item, const TreeNode &node);
