#pragma once

#include <QString>

#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// Asks for a new group's name ("添加分类") and adds the group under the father group; its node
// goes under `parentNode`, is selected and listed through `listGroup`, and `parentNode` is
// expanded. The name as typed; nothing when none was given, the name was taken (told) or
// the database refused (told).
std::optional<QString> AskAndAddGroupNode(QTreeWidget &tree, QTreeWidgetItem &parentNode,
                                          int fatherId, const std::function<void()> &listGroup);

// How a tree's groups are added: the new group's ID (-2 for a name the father has), and the
// message when the group could not be read back.
struct GroupAdder {
    std::function<int(int fatherId, const QString &name)> add;
    QString failure;
};

// As above, for the groups of that adder.
std::optional<QString> AskAndAddGroupNode(QTreeWidget &tree, QTreeWidgetItem &parentNode,
                                          int fatherId, const std::function<void()> &listGroup,
                                          const GroupAdder &adder);

// Asks for the new name of the group node ("修改分类", the old name as default). Nothing when
// there is no node or it is the root (both told), or the answer is blank or the old name.
std::optional<QString> AskGroupRename(const QTreeWidgetItem *node);

// True when the node is a group that may be deleted; no node or the root are told.
bool GroupNodeDeletable(const QTreeWidgetItem *node);
