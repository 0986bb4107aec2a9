/*
 * Turns input-box answers into group tree changes or messages. The first overload binds the data
 * module's member group adder and hands it to the general one. The general overload maps -2 to a
 * duplicate-name message, other negative IDs to the adder's failure text and a database exception
 * to its message. Otherwise it adds the child node carrying the new ID. The rename and delete
 * checks refuse a missing node or the root.
 */
#include "customers/group_node_add.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"

#include <QTreeWidget>

namespace {

// The adder returns this code when the father already has a group of that name.
constexpr int DuplicateGroupName = -2;

void error(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

std::optional<QString> AskAndAddGroupNode(QTreeWidget &tree, QTreeWidgetItem &parentNode,
                                          int fatherId, const std::function<void()> &listGroup)
{
    if (!dmSMS)
        return std::nullopt;
    const GroupAdder members{[](int father, const QString &name) {
                                 return dmSMS->AddClientGroup(father, name);
                             },
                             QStringLiteral("增加会员分组失败。")};
    return AskAndAddGroupNode(tree, parentNode, fatherId, listGroup, members);
}

std::optional<QString> AskAndAddGroupNode(QTreeWidget &tree, QTreeWidgetItem &parentNode,
                                          int fatherId, const std::function<void()> &listGroup,
                                          const GroupAdder &adder)
{
    const std::optional<QString> name =
        vcl::InputBox(QStringLiteral("添加分类"), QStringLiteral("输入新分类名称："));
    // A cancelled or blank answer returns before any database call.
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    int groupId = -1;
    try {
        groupId = adder.add(fatherId, *name);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return std::nullopt;
    }
    if (groupId == DuplicateGroupName) {
        error(QStringLiteral("该分类名称已存在。"));
        return std::nullopt;
    }
    // Any other negative ID, -1 for example, shows the adder's own failure text.
    if (groupId < 0) {
        vcl::ShowError(adder.failure);
        return std::nullopt;
    }
    auto *child = new QTreeWidgetItem(&parentNode, QStringList(*name));
    // The ID is stored under TreeNodeIdRole, where the group commands read it back.
    child->setData(0, TreeNodeIdRole, groupId);
    // The new node is made current before listGroup runs, so the listing sees the new group.
    tree.setCurrentItem(child);
    if (listGroup)
        listGroup();
    parentNode.setExpanded(true);
    // The name is returned as typed, untrimmed.
    return name;
}

std::optional<QString> AskGroupRename(const QTreeWidgetItem *node)
{
    if (!node) {
        error(QStringLiteral("请选择一个要修改的类别。"));
        return std::nullopt;
    }
    if (!node->parent()) {
        error(QStringLiteral("该分类名称不能修改。"));
        return std::nullopt;
    }
    const QString oldName = node->text(0);
    const std::optional<QString> name = vcl::InputBox(
        QStringLiteral("修改分类"), QStringLiteral("请输入新分类的名称："), oldName);
    // An unchanged name counts as no answer, so no rename follows.
    if (!name || name->trimmed().isEmpty() || *name == oldName)
        return std::nullopt;
    return name;
}

bool GroupNodeDeletable(const QTreeWidgetItem *node)
{
    if (!node) {
        error(QStringLiteral("请选择一个要删除的类别。"));
        return false;
    }
    if (!node->parent()) {
        error(QStringLiteral("该类不能删除。"));
        return false;
    }
    return true;
}
