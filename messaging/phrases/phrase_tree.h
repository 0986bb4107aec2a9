#pragma once

#include "data/tree_node.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Shows the phrase categories the data module read: the root with one node per category,
// expanded and selected nowhere. Does nothing without a view.
void FillPhraseTree(QTreeWidget *tree, const TreeNode &root);
// The category path of a node: "@" before each node's text from the root down; empty for
// no node.
QString PhraseNodePath(const QTreeWidgetItem *item);
