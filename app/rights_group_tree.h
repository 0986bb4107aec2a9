#pragma once

#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// A rights group as a tree node carries it.
struct RightsGroupNode {
    qint64 id = 0;
    QString name;
};

// Fills the tree with the root "权限组" and one child per rights group (text qxname, carrying
// the group's ID), the root expanded. Reads qxgroup on dmSMS.connClient.
void LoadRightsGroupTree(QTreeWidget *tree);
// The group a node stands for; nothing for the root or no node.
std::optional<RightsGroupNode> RightsGroupOf(const QTreeWidgetItem *item);
