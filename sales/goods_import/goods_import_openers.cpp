/*
 * Runs the goods text or Excel import wizard for a tree node. GroupChosen checks the import right
 * and that the node is a child group, that is, one with a parent. RunWizard shows the wizard
 * modally with the node's ID and text, then writes an operation log line whatever the wizard's
 * outcome.
 */
#include "sales/goods_import/goods_import_openers.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/tree_roles.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_import/TFmSPImportExcelClient.h"
#include "sales/goods_import/TFmspImportTextClient.h"

#include <QTreeWidgetItem>

#include <memory>

namespace {

bool GroupChosen(const QTreeWidgetItem *group)
{
    if (!Services().CheckRight(Right::ImportGoods,
                               QStringLiteral("您没有权限导入商品资料，请联系管理。")))
        return false;
    // A null node and a top-level node get different notices; an empty refusal means the node
    // passes.
    const QString refusal = !group           ? QStringLiteral("请选择一个商品类型。")
                            : !group->parent() ? QStringLiteral("请选择一个子商品类型。")
                                               : QString();
    if (refusal.isEmpty())
        return true;
    vcl::MessageBox(refusal, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
    return false;
}

template <typename Wizard>
void RunWizard(QWidget &window, const QTreeWidgetItem &group, const QString &logText)
{
    {
        // The wizard is destroyed at the end of this block, before the log line is written.
        const auto wizard = std::make_unique<Wizard>(&window);
        wizard->setGroup(group.data(0, TreeNodeIdRole).toString(), group.text(0));
        vcl::ShowModal(wizard.get());
    }
    if (!dmSMS)
        return;
    // A failing log write is ignored, so the caller still gets true and lists the group again.
    try {
        dmSMS->WriteOperationLog(logText);
    } catch (const DatabaseError &) {
    }
}

} // namespace

bool ImportGoodsFromText(QWidget &window, const QTreeWidgetItem *group)
{
    if (!GroupChosen(group))
        return false;
    RunWizard<TFmspImportTextClient>(window, *group, QStringLiteral("商品文本导入"));
    return true;
}

bool ImportGoodsFromExcel(QWidget &window, const QTreeWidgetItem *group)
{
    // The Excel check runs only after the right and group checks pass, since || stops at the first
    // failure.
    if (!GroupChosen(group) || !excel::ExcelInstalled())
        return false;
    RunWizard<TFmSPImportExcelClient>(window, *group, QStringLiteral("商品EXCEL导入"));
    return true;
}
