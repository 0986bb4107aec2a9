/*
 * Fills a tree with rights groups and maps a node back to its group through two item data roles.
 * One role holds the ID and the other is a flag that only group children set, so the root maps to
 * nothing.
 */
#include "app/rights_group_tree.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"

#include <QSqlQuery>
#include <QTreeWidget>

namespace {

// Both roles are on column 0, the only column that is filled.
constexpr int GroupIdRole = Qt::UserRole;
constexpr int IsGroupRole = Qt::UserRole + 1;

} // namespace

void LoadRightsGroupTree(QTreeWidget *tree)
{
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("权限组")});
    QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                   QStringLiteral("select ID, qxname from qxgroup order by ID"));
    while (query.next()) {
        auto *node = new QTreeWidgetItem(root, QStringList{query.value(1).toString()});
        // The ID is read as a 64-bit integer to match RightsGroupNode::id.
        node->setData(0, GroupIdRole, query.value(0).toLongLong());
        node->setData(0, IsGroupRole, true);
    }
    root->setExpanded(true);
}

std::optional<RightsGroupNode> RightsGroupOf(const QTreeWidgetItem *item)
{
    // The root never gets the flag, and an unset role's toBool gives false.
    if (!item || !item->data(0, IsGroupRole).toBool())
        return std::nullopt;
    return RightsGroupNode{item->data(0, GroupIdRole).toLongLong(), item->text(0)};
}
