// The goods tab's commands on goods: add, change, delete and move.
#include "sales/goods_tab/TGoodsPage.h"

#include "core/main_window_services.h"
#include "customers/TchoosembForm1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_editor_openers.h"
#include "sales/goods_tab/goods_list_writes.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace {

// True only with a data module, an open dataset and at least one row. Change, delete and move stop
// silently otherwise.
bool goodsListed()
{
    return dmSMS && dmSMS->spADOQuery.active() && !dmSMS->spADOQuery.isEmpty();
}

} // namespace

void TGoodsPage::bsSkinButton43Click()
{
    if (!Services().CheckRight(Right::AddGoods,
                               QStringLiteral("您没有权限增加商品资料，请联系管理。")))
        return;
    const QTreeWidgetItem *node = pmspType->currentItem();
    if (!node) {
        vcl::MessageBox(QStringLiteral("请选择一个商品类型。"));
        return;
    }
    // The root node only holds the groups, so goods must go into a subgroup; the editor receives
    // that subgroup's ID as text and its name.
    if (!node->parent()) {
        vcl::MessageBox(QStringLiteral("请选择一个子商品类型。"));
        return;
    }
    OpenGoodsEditorToAdd(&m_window, node->data(0, TreeNodeIdRole).toString(), node->text(0));
    // Only the count label is refreshed after the editor returns.
    showGoodsCount();
}

void TGoodsPage::bsSkinButton44Click()
{
    if (!Services().CheckRight(Right::ChangeGoods,
                               QStringLiteral("您没有权限修改商品资料，请联系管理。")))
        return;
    if (!goodsListed())
        return;
    const int row = currentRow();
    // A row without a goods name is not edited.
    if (dmSMS->spADOQuery.value(row, QStringLiteral("spmc")).toString().isEmpty())
        return;
    OpenGoodsEditorToChange(&m_window, dmSMS->spADOQuery.value(row, QStringLiteral("ID")).toInt());
    showGoodsCount();
}

void TGoodsPage::bsSkinButton45Click()
{
    if (!Services().CheckRight(Right::DeleteGoods,
                               QStringLiteral("您没有权限删除商品资料，请联系管理。")))
        return;
    if (!goodsListed())
        return;
    // chosenRows never returns an empty list, so rows.front() in the single-goods question always
    // names a row.
    const std::vector<int> rows = chosenRows();
    const QString question =
        rows.size() > 1
            ? QStringLiteral("请注意，你正在删除%1条商品信息，确认要删除吗?").arg(rows.size())
            : QStringLiteral("确定要删除商品 ")
                  + dmSMS->spADOQuery.value(rows.front(), QStringLiteral("spmc")).toString()
                  + QStringLiteral(" 吗？");
    if (!vcl::Confirm(question))
        return;
    try {
        DeleteGoodsRows(*dmSMS, goodsIds(rows));
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("删除商品失败：") + failure.message());
        // After a failed delete, the list is left as it was.
        return;
    }
    try {
        // Lists the selected group again, 0 for the root, so the deleted rows disappear.
        dmSMS->OpenGoodsOfGroup(selectedGroupId());
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    showGoodsCount();
}

void TGoodsPage::bsSkinButton49Click()
{
    if (!Services().CheckRight(Right::MoveGoodsGroup,
                               QStringLiteral("您没有权限移动商品资料，请联系管理。")))
        return;
    if (!goodsListed())
        return;
    const int row = currentRow();
    const QString name = dmSMS->spADOQuery.value(row, QStringLiteral("spmc")).toString();
    if (name.isEmpty())
        return;
    writeLog(QStringLiteral("商品移动分组"));
    std::optional<ChosenGroup> group;
    {
        // The chooser shows a copy of the goods tree and is destroyed at the end of this block,
        // before the confirmation.
        const auto chooser = std::make_unique<TchoosembForm1>(&m_window);
        chooser->copyTree(*pmspType);
        group = ChooseSubGroup(*chooser, QStringLiteral("请选择一个子商品类型。"));
    }
    if (!group)
        return;
    // The rows are read after the group is picked; several selected rows move together, otherwise
    // the current row moves.
    const std::vector<int> rows = chosenRows();
    const QString question =
        rows.size() > 1
            ? QStringLiteral("请注意，你正在移动%1条商品信息，确认要移动吗?").arg(rows.size())
            : QStringLiteral("确定要移动商品 ") + name + QStringLiteral("到") + group->name
                  + QStringLiteral(" 吗？");
    if (!vcl::Confirm(question))
        return;
    try {
        // The chosen group's ID arrives as text and is converted here; its name goes along with
        // it.
        MoveGoodsRows(*dmSMS, goodsIds(rows), group->id.toInt(), group->name);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("移动商品失败：") + failure.message());
        return;
    }
    // The rows show their new group; the cursor stays where it was.
    openGoods(dmSMS->spADOQuery.sql(), dmSMS->spADOQuery.values());
    // The old row is made current again only if it still exists in the reopened list.
    if (row < m_columns->rowCount())
        bsSkinDBGrid3->setCurrentIndex(m_columns->index(row, 0));
}
