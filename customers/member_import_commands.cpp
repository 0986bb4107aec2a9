/*
 * Adds the member page's two imports, from an Excel file and from a text file, as buttons on a row
 * of their own and as entries in the group tree's menu. Both commands take the same path.
 * groupChosen checks the import right and the tree selection, then the matching wizard runs
 * modally on that group's id and name. Afterwards an operation log line is written and the group
 * is listed again through the page's search commands, so the new members show up.
 */
#include "customers/member_import_commands.h"

#include "core/main_window_services.h"
#include "customers/TFmImportExcelClient.h"
#include "customers/TFmImportTextClient.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/tree_roles.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Appends an entry to the menu, named through vcl::named, and shows or hides it as asked.
QAction *addAction(QMenu &menu, const QString &caption, const char *name, bool visible = true)
{
    QAction *action = vcl::named(menu.addAction(caption), name);
    action->setVisible(visible);
    return action;
}

void writeLog(const QString &text)
{
    // Without dmSMS nothing is logged.
    if (!dmSMS)
        return;
    // A DatabaseError from the log is swallowed, so a failed log line never turns a finished
    // import into an error for the caller.
    try {
        dmSMS->WriteOperationLog(text);
    } catch (const DatabaseError &) {
    }
}

template <typename Wizard>
void runWizard(QWidget &window, const QString &id, const QString &name)
{
    // The wizard is deleted when ShowModal returns; setGroup has to come first so the run writes
    // into the chosen group.
    const std::unique_ptr<Wizard> wizard(new Wizard(&window));
    wizard->setGroup(id, name);
    vcl::ShowModal(wizard.get());
}

} // namespace

TMemberImportCommands::TMemberImportCommands(QWidget &window, TMemberPage &page)
    : QObject(&page), m_window(window), m_page(page)
{
    setObjectName(QStringLiteral("MemberImportCommands"));
    // The new buttons share the parent of the page's btnAddClient.
    QWidget *holder = page.btnAddClient->parentWidget();
    btnImportExcelClient = vcl::button(QStringLiteral("Excel导入"), "btnImportExcelClient", holder);
    btnImportTextClient = vcl::button(QStringLiteral("文本导入"), "btnImportTextClient", holder);
    // A row of their own under the page's rows of buttons, which are full.
    page.addButtonRow({btnImportExcelClient, btnImportTextClient});

    QMenu &menu = *page.treeMenu;
    menu.addSeparator();
    Excel1 = addAction(menu, QStringLiteral("Excel导入联系人"), "Excel1");
    MenuItem14 = addAction(menu, QStringLiteral("Excel导入联系人"), "MenuItem14", false);
    MenuItem26 = addAction(menu, QStringLiteral("Excel导入联系人"), "MenuItem26", false);
    N52 = addAction(menu, QStringLiteral("文本导入联系人"), "N52");
    MenuItem15 = addAction(menu, QStringLiteral("文本导入联系人"), "MenuItem15", false);

    using Self = TMemberImportCommands;
    connect(btnImportExcelClient, &QPushButton::clicked, this, &Self::Excel1Click);
    connect(Excel1, &QAction::triggered, this, &Self::Excel1Click);
    connect(btnImportTextClient, &QPushButton::clicked, this, &Self::N52Click);
    connect(N52, &QAction::triggered, this, &Self::N52Click);
}

bool TMemberImportCommands::groupChosen(QString &id, QString &name)
{
    // The right is checked before the selection, so an operator without it never sees the
    // selection messages.
    if (!Services().CheckRight(Right::ImportMembers,
                               QStringLiteral("您没有权限导入会员资料，请联系管理。")))
        return false;
    const QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    // No selection gives "请选择一个会员类型。". A top-level node has no parent and gives "请选择一个子会员类型。", so
    // only nodes below the top level can take an import.
    const QString refusal = !node           ? QStringLiteral("请选择一个会员类型。")
                            : !node->parent() ? QStringLiteral("请选择一个子会员类型。")
                                              : QString();
    if (!refusal.isEmpty()) {
        vcl::MessageBox(refusal, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
        return false;
    }
    // The group id comes from TreeNodeIdRole and the name from the node's visible text.
    id = node->data(0, TreeNodeIdRole).toString();
    name = node->text(0);
    return true;
}

void TMemberImportCommands::listGroup()
{
    // If the page holds no TMemberSearchCommands child, the list is simply not refreshed.
    if (auto *search = m_page.findChild<TMemberSearchCommands *>())
        search->tvClientTypeClick();
}

void TMemberImportCommands::Excel1Click()
{
    QString id;
    QString name;
    // ExcelInstalled is tested first, so when it fails neither the right nor the selection is
    // checked.
    if (!excel::ExcelInstalled() || !groupChosen(id, name))
        return;
    runWizard<TFmImportExcelClient>(m_window, id, name);
    // The log line and the refresh follow whenever the wizard closes, whether it was finished or
    // cancelled.
    writeLog(QStringLiteral("客户资料EXCEL导入"));
    listGroup();
}

void TMemberImportCommands::N52Click()
{
    QString id;
    QString name;
    if (!groupChosen(id, name))
        return;
    runWizard<TFmImportTextClient>(m_window, id, name);
    writeLog(QStringLiteral("客户资文本导入"));
    listGroup();
}
