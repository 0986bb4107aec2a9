#pragma once

#include "data/tree_node.h"

class QTreeWidget;

// Shows a tree that the data module read: the view is cleared, the root added with its
// children and expanded. Does nothing without a view.
void FillTree(QTreeWidget *tree, const TreeNode &root);
