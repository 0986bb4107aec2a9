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
