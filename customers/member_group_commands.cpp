/*
 * Adds the member group commands to the member page: three buttons placed under the group tree and
 * seven actions on the tree's menu. Each edit command first checks its right, then works on the
 * tree's current node through the data module. The button and menu versions of rename and delete
 * share one path; a flag decides whether a log line is written and, for rename, whether the member
 * list reopens. The four SMS actions collect one of two number columns for the selected group's
 * members and pass them to the SMS page service. hideNumbers disables those four actions.
 */
#include "customers/member_group_commands.h"

#include "core/main_window_services.h"
#include "customers/group_node_add.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/transaction.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString AddRefusal = QStringLiteral("您没有权限增加会员分组，请联系管理。");
const QString ChangeRefusal = QStringLiteral("您没有权限修改会员分组，请联系管理。");
const QString DeleteRefusal = QStringLiteral("您没有权限删除会员分组，请联系管理。");
// The group that holds the walk-in customer.
constexpr int WalkInGroupId = 1;

void error(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
}

int groupIdOf(const QTreeWidgetItem &node)
{
    // A node without an ID under TreeNodeIdRole reads as 0.
    return node.data(0, TreeNodeIdRole).toInt();
}

QAction *addAction(QMenu &menu, const QString &caption, const char *name)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TMemberGroupCommands::TMemberGroupCommands(QWidget &window, TMemberPage &page)
    : QObject(&page), m_window(window), m_page(page)
{
    setObjectName(QStringLiteral("MemberGroupCommands"));
    QTreeWidget *tree = page.tvClientType;
    QWidget *holder = tree->parentWidget();
    btnAddClientType = new QPushButton(QStringLiteral("增加"), holder);
    btnAddClientType->setObjectName(QStringLiteral("btnAddClientType"));
    btnEditClientType = new QPushButton(QStringLiteral("修改"), holder);
    btnEditClientType->setObjectName(QStringLiteral("btnEditClientType"));
    btnDeleteCLientType = new QPushButton(QStringLiteral("删除"), holder);
    btnDeleteCLientType->setObjectName(QStringLiteral("btnDeleteCLientType"));
    // The buttons go under the tree: the tree moves into a column of its own.
    if (auto *row = qobject_cast<QBoxLayout *>(holder->layout())) {
        // The index is saved so that the new column goes back where the tree stood in the row.
        const int at = row->indexOf(tree);
        row->removeWidget(tree);
        auto *column = new QVBoxLayout;
        column->addWidget(tree, 1);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        for (QPushButton *button : {btnAddClientType, btnEditClientType, btnDeleteCLientType}) {
            // Each button's width is capped at a third of the tree's maximum width after two
            // spacings: with a maximum of 200 and spacing 4, that is (200 - 8) / 3 = 64.
            button->setMaximumWidth((tree->maximumWidth() - 2 * buttons->spacing()) / 3);
            buttons->addWidget(button);
        }
        column->addLayout(buttons);
        row->insertLayout(at, column);
    }

    QMenu &menu = *page.treeMenu;
    // The menu gets a name only when it has none yet.
    if (menu.objectName().isEmpty())
        menu.setObjectName(QStringLiteral("pmClientType"));
    N43 = addAction(menu, QStringLiteral("增加同级组"), "N43");
    N46 = addAction(menu, QStringLiteral("重命名"), "N46");
    N44 = addAction(menu, QStringLiteral("删除组"), "N44");
    menu.addSeparator();
    N50 = addAction(menu, QStringLiteral("导入分组号码到短信"), "N50");
    N65 = addAction(menu, QStringLiteral("导入分组号码到个性短信"), "N65");
    N34 = addAction(menu, QStringLiteral("导入分组备用号码到短信"), "N34");
    N38 = addAction(menu, QStringLiteral("导入分组备用号码到个性短信"), "N38");

    using Self = TMemberGroupCommands;
    connect(btnAddClientType, &QPushButton::clicked, this, &Self::btnAddClientTypeClick);
    connect(btnEditClientType, &QPushButton::clicked, this, &Self::btnEditClientTypeClick);
    connect(btnDeleteCLientType, &QPushButton::clicked, this, &Self::btnDeleteCLientTypeClick);
    connect(N43, &QAction::triggered, this, &Self::N43Click);
    connect(N46, &QAction::triggered, this, &Self::N46Click);
    connect(N44, &QAction::triggered, this, &Self::N44Click);
    connect(N50, &QAction::triggered, this, &Self::N50Click);
    connect(N65, &QAction::triggered, this, &Self::N65Click);
    connect(N34, &QAction::triggered, this, &Self::N34Click);
    connect(N38, &QAction::triggered, this, &Self::N38Click);
}

void TMemberGroupCommands::listSelectedGroup()
{
    // Listing goes through the search commands' tree-click handler; if the page has no such child,
    // nothing is listed.
    if (auto *search = m_page.findChild<TMemberSearchCommands *>())
        search->tvClientTypeClick();
}

void TMemberGroupCommands::btnAddClientTypeClick()
{
    if (!Services().CheckRight(Right::AddMemberGroup, AddRefusal))
        return;
    QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    if (!node || !dmSMS)
        return;
    const std::optional<QString> name = AskAndAddGroupNode(
        *m_page.tvClientType, *node, groupIdOf(*node), [this] { listSelectedGroup(); });
    if (!name)
        return;
    // A failed log line is shown, but the group is already added and stays.
    try {
        dmSMS->WriteOperationLog(QStringLiteral("增加会员分组：") + *name);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
}

void TMemberGroupCommands::N43Click()
{
    if (!Services().CheckRight(Right::AddMemberGroup, AddRefusal))
        return;
    QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    if (!node || !dmSMS)
        return;
    QTreeWidgetItem *parentNode = node->parent();
    // The root has no parent, so it cannot get a sibling. This menu path writes no log line,
    // unlike the button.
    if (!parentNode) {
        error(QStringLiteral("该分类不能添加同级组。"));
        return;
    }
    AskAndAddGroupNode(*m_page.tvClientType, *parentNode, groupIdOf(*parentNode),
                       [this] { listSelectedGroup(); });
}

void TMemberGroupCommands::btnEditClientTypeClick()
{
    renameGroup(true);
}

void TMemberGroupCommands::N46Click()
{
    renameGroup(false);
}

void TMemberGroupCommands::renameGroup(bool fromButton)
{
    if (!Services().CheckRight(Right::ChangeMemberGroup, ChangeRefusal))
        return;
    QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    const std::optional<QString> name = AskGroupRename(node);
    if (!name || !dmSMS)
        return;
    // The old name is read before the node changes, for the log line.
    const QString oldName = node->text(0);
    const int groupId = groupIdOf(*node);
    // When the database rename fails, the node keeps its old name.
    if (!dmSMS->RenameClientGroup(groupId, oldName, *name)) {
        vcl::ShowError(QStringLiteral("修改会员分组失败。"));
        return;
    }
    try {
        // The button path logs and renames the node, then returns before the count refresh. The
        // menu path renames the node, then reopens the group's members.
        if (fromButton) {
            dmSMS->WriteOperationLog(QStringLiteral("修改会员分组：") + oldName);
            node->setText(0, *name);
            return;
        }
        node->setText(0, *name);
        dmSMS->OpenClientsOfGroup(groupId);
    } catch (const DatabaseError &failure) {
        // The database rename has already succeeded, so the node takes the new name even when
        // logging or reopening fails.
        node->setText(0, *name);
        vcl::ShowError(failure.message());
    }
    m_page.showClientCount();
}

void TMemberGroupCommands::btnDeleteCLientTypeClick()
{
    deleteGroup(true);
}

void TMemberGroupCommands::N44Click()
{
    deleteGroup(false);
}

void TMemberGroupCommands::deleteGroup(bool fromButton)
{
    if (!Services().CheckRight(Right::DeleteMemberGroup, DeleteRefusal))
        return;
    QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    if (!GroupNodeDeletable(node))
        return;
    const int groupId = groupIdOf(*node);
    // Group 1 holds the walk-in customer, so it is refused before the question is asked.
    if (groupId == WalkInGroupId) {
        error(QStringLiteral("该分组包含默认客户，不能删除，可重命名。"));
        return;
    }
    // A "No" answer, or a missing data module, leaves the group untouched.
    if (vcl::MessageBox(QStringLiteral("确定删除该分类及所包含的会员吗？"), vcl::CaptionQuestion,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
            != vcl::Answer::Yes
        || !dmSMS)
        return;
    try {
        // The log line belongs to the deletion: both or neither.
        InTransaction(dmSMS->connClient, [&] {
            // Only the button path writes the log line.
            if (fromButton)
                dmSMS->WriteOperationLog(QStringLiteral("删除会员分组：") + node->text(0));
            dmSMS->DeleteClientGroup(groupId);
        });
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("删除会员分组失败：") + failure.message());
        return;
    }
    // The node is removed only after the transaction succeeds; deleting the item takes it and its
    // children out of the tree.
    delete node;
    m_page.showClientCount();
}

void TMemberGroupCommands::N50Click()
{
    groupNumbersToSms(false, QStringLiteral("sj"));
}

void TMemberGroupCommands::N65Click()
{
    groupNumbersToSms(true, QStringLiteral("sj"));
}

void TMemberGroupCommands::N34Click()
{
    groupNumbersToSms(false, QStringLiteral("sj2"));
}

void TMemberGroupCommands::N38Click()
{
    groupNumbersToSms(true, QStringLiteral("sj2"));
}

void TMemberGroupCommands::groupNumbersToSms(bool personalised, const QString &field)
{
    const QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    if (!node || !dmSMS)
        return;
    QStringList numbers;
    try {
        const int count = dmSMS->SearchClients(groupIdOf(*node), {}, false);
        // The count is refreshed because qryClient now holds this group's members.
        m_page.showClientCount();
        // As stored, empty ones included: never the masked text of a hidden column.
        for (int row = 0; row < count; ++row)
            numbers << dmSMS->qryClient.value(row, field).toString();
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
        return;
    }
    // The mode switches before the numbers go in, so its question cannot empty them.
    if (!Services().AppendNumbersToSmsPage
        || !Services().AppendNumbersToSmsPage(personalised, numbers))
        return;
    // The SMS page opens only when the service exists and accepts the numbers.
    Services().ShowPage(MainWindowPage::Sms);
}

void TMemberGroupCommands::hideNumbers(bool hidden)
{
    // While numbers are hidden, all four number-export actions are disabled.
    for (QAction *action : {N50, N65, N34, N38})
        action->setEnabled(!hidden);
}
