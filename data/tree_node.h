#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// One node of a tree that the data module reads for a form's tree view: its caption, what
// the view keeps on it (tree_roles.h; an invalid value is not set) and its children.
struct TreeNode {
    QString caption;
    QVariant nodeId;
    QVariant imageIndex;
    std::vector<TreeNode> children;
};
