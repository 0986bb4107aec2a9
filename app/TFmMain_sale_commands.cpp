// The counter's commands of the main window that start a sale or add a member.
#include "app/TFmMain.h"

#include "core/rights.h"
#include "customers/TFmClientManager.h"
#include "platform/vcl/dialogs.h"
#include "sales/counter_sale.h"

#include <QAction>

#include <memory>

// Other areas add a member through Services().AddCustom, which triggers this action. That makes
// them pass the same AddMember right check as F5 and the desk button.
void TFmMain::buildSaleCommands()
{
    addxf = new QAction(QStringLiteral("增加消费(F2)"), this);
    addxf->setObjectName(QStringLiteral("addxf"));
    addCustom = new QAction(QStringLiteral("增加会员(F5)"), this);
    addCustom->setObjectName(QStringLiteral("addCustom"));
    addActions({addxf, addCustom});
    connect(addxf, &QAction::triggered, this, &TFmMain::addxfExecute);
    connect(addCustom, &QAction::triggered, this, &TFmMain::addCustomExecute);
    Services().AddCustom = [this] { addCustom->trigger(); };
}

void TFmMain::addxfExecute()
{
    StartCounterSale(*this);
}

void TFmMain::addCustomExecute()
{
    // Without the AddMember right the message is shown and no editor is created.
    if (!Services().CheckRight(Right::AddMember,
                               QStringLiteral("您没有权限增加会员资料，请联系管理。")))
        return;
    // The unique_ptr deletes the editor once the modal call returns, although it also has this
    // window as parent.
    const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(this));
    editor->prepareAdd(QString(), QString());
    vcl::ShowModal(editor.get());
}
