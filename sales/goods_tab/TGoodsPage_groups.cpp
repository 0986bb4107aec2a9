// The goods tab's commands on goods groups.
#include "sales/goods_tab/TGoodsPage.h"

#include "core/main_window_services.h"
#include "customers/group_node_add.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/transaction.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"

#include <QTreeWidget>

namespace {

// The refusal text shared by the three add-group commands.
const QString AddRefusal = QStringLiteral("您没有权限增加商品分组，请联系管理。");

// Shows the text in an error box with an OK button.
void error(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
}

int groupIdOf(const QTreeWidgetItem &node)
{
    return node.data(0, TreeNodeIdRole).toInt();
}

} // namespace

void TGoodsPage::addGroup(QTreeWidgetItem &parentNode, bool logged)
{
    // Wraps the module's group insert together with its failure text. AskAndAddGroupNode asks for
    // the name, adds the group under parentNode's ID and lists the goods again through
    // pmspTypeClick.
    const GroupAdder goods{[](int father, const QString &name) {
                               return dmSMS->AddGoodsGroup(father, name);
                           },
                           QStringLiteral("增加商品分组失败。")};
    const std::optional<QString> name = AskAndAddGroupNode(
        *pmspType, parentNode, groupIdOf(parentNode), [this] { pmspTypeClick(); }, goods);
    // A log line is written only when a name came back and the caller asked for it:
    // bsSkinButton40Click logs, while N21Click and N22Click do not.
    if (name && logged)
        writeLog(QStringLiteral("商品增加分组：") + *name);
}

void TGoodsPage::bsSkinButton40Click()
{
    if (!Services().CheckRight(Right::AddGoodsGroup, AddRefusal))
        return;
    // With no current node or no data module, nothing happens.
    if (QTreeWidgetItem *node = pmspType->currentItem(); node && dmSMS)
        addGroup(*node, true);
}

void TGoodsPage::N21Click()
{
    if (!Services().CheckRight(Right::AddGoodsGroup, AddRefusal))
        return;
    if (QTreeWidgetItem *node = pmspType->currentItem(); node && dmSMS)
        addGroup(*node, false);
}

void TGoodsPage::N22Click()
{
    if (!Services().CheckRight(Right::AddGoodsGroup, AddRefusal))
        return;
    QTreeWidgetItem *node = pmspType->currentItem();
    if (!node || !dmSMS)
        return;
    // A sibling is added under the node's parent, so the root, which has no parent, is refused.
    if (!node->parent()) {
        error(QStringLiteral("该分类不能添加同级组。"));
        return;
    }
    addGroup(*node->parent(), false);
}

void TGoodsPage::bsSkinButton41Click()
{
    renameGroup();
}

void TGoodsPage::N23Click()
{
    renameGroup();
}

void TGoodsPage::renameGroup()
{
    if (!Services().CheckRight(Right::ChangeGoodsGroup,
                               QStringLiteral("您没有权限修改商品分组，请联系管理。")))
        return;
    QTreeWidgetItem *node = pmspType->currentItem();
    const std::optional<QString> name = AskGroupRename(node);
    if (!name || !dmSMS)
        return;
    const QString oldName = node->text(0);
    const int groupId = groupIdOf(*node);
    // The database rename comes first; only when it succeeds are the log, the node text and the
    // list updated.
    if (!dmSMS->RenameGoodsGroup(groupId, oldName, *name)) {
        vcl::ShowError(QStringLiteral("修改商品分组失败。"));
        return;
    }
    writeLog(QStringLiteral("商品修改分组：") + *name);
    node->setText(0, *name);
    try {
        // Lists the renamed group's goods again.
        dmSMS->OpenGoodsOfGroup(groupId);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    showGoodsCount();
}

void TGoodsPage::N24Click()
{
    if (!Services().CheckRight(Right::DeleteGoodsGroup,
                               QStringLiteral("您没有权限删除商品分组，请联系管理。")))
        return;
    QTreeWidgetItem *node = pmspType->currentItem();
    // The current node may be null here; GroupNodeDeletable receives it as it is.
    if (!GroupNodeDeletable(node))
        return;
    // Stops unless the answer is Yes, and also when there is no data module.
    if (vcl::MessageBox(QStringLiteral("确定删除该分类及所包含的商品吗？"), vcl::CaptionQuestion,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
            != vcl::Answer::Yes
        || !dmSMS)
        return;
    try {
        // The log line belongs to the deletion: both or neither.
        InTransaction(dmSMS->connClient, [&] {
            dmSMS->WriteOperationLog(QStringLiteral("商品删除分组"));
            dmSMS->DeleteGoodsGroup(groupIdOf(*node));
        });
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("删除商品分组失败：") + failure.message());
        return;
    }
    // This runs only after the transaction succeeded; deleting the item also removes it and its
    // children from the tree.
    delete node;
    showGoodsCount();
}
