/*
 * Builds the member page: the group tree on the left and, on the right, a button row, the member
 * count and the member grid over dmSMS->qryClient. "增加会员" and "修改会员" check a right, open
 * TFmClientManager modally and refresh the count once it closes. Other command objects take the
 * page by reference and add their controls through buttonBar and addButtonRow, so they have to be
 * created after it. MemberPageOf finds the page again by its object name.
 */
#include "customers/member_page.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "customers/TFmClientManager.h"
#include "customers/ThyszYhsz.h"
#include "customers/group_tree_items.h"
#include "customers/member_grid_columns.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "data/tree_roles.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/wrapping_label.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Compared with the grid's khmc value, so the walk-in customer cannot be opened for modifying.
const QString WalkInCustomer = QStringLiteral("零散客户");

// One Ok box with the shared notice caption, used for the page's refusals.
void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

} // namespace

// Parented to the page, so it is destroyed with it; m_window only serves as the parent of the
// dialogs it opens.
TMemberPage::TMemberPage(QWidget &window, QWidget &page) : QObject(&page), m_window(window)
{
    // MemberPageOf looks the page up by this exact name.
    setObjectName(QStringLiteral("MemberPage"));
    auto *content = new QWidget(&page);
    auto *layout = new QHBoxLayout(content);
    tvClientType = new QTreeWidget(content);
    tvClientType->setObjectName(QStringLiteral("tvClientType"));
    tvClientType->setHeaderHidden(true);
    // The tree keeps a fixed maximum width, so the right column, added with stretch 1, takes any
    // extra width.
    tvClientType->setMaximumWidth(220);
    layout->addWidget(tvClientType);

    auto *right = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    // Kept so other command objects can insert widgets into this row; addButtonRow finds the
    // column through this layout's parent.
    buttonBar = buttons;
    btnAddClient = new QPushButton(QStringLiteral("增加会员"), content);
    btnAddClient->setObjectName(QStringLiteral("btnAddClient"));
    btnModifyClient = new QPushButton(QStringLiteral("修改会员"), content);
    btnModifyClient->setObjectName(QStringLiteral("btnModifyClient"));
    // The count and a group's card totals wrap under the buttons rather than widen the page.
    lblClientCount = new WrappingLabel(content);
    lblClientCount->setObjectName(QStringLiteral("lblClientCount"));
    buttons->addWidget(btnAddClient);
    buttons->addWidget(btnModifyClient);
    bsSkinXFormButton20 = new QPushButton(QStringLiteral("会员卡设置"), content);
    bsSkinXFormButton20->setObjectName(QStringLiteral("bsSkinXFormButton20"));
    buttons->addWidget(bsSkinXFormButton20);
    buttons->addStretch();
    right->addLayout(buttons);
    right->addWidget(lblClientCount);
    qryClientType = NewGrid(QStringLiteral("qryClientType"), content);
    // Without a data module the grid gets no model and stays empty; with one it views qryClient,
    // so commands that reopen qryClient change the rows it shows.
    if (dmSMS) {
        qryClientType->setModel(new NumberedColumnsModel(dmSMS->qryClient.model(),
                                                         QStringLiteral("系号"),
                                                         MemberGridColumns(), qryClientType));
        FitGridColumns(*qryClientType);
    }
    right->addWidget(qryClientType, 1);
    layout->addLayout(right, 1);
    // A page without a layout leaves the content unplaced.
    if (page.layout())
        page.layout()->addWidget(content);

    treeMenu = new QMenu(tvClientType);
    MenuItem10 = treeMenu->addAction(QStringLiteral("增加客户"));
    MenuItem10->setObjectName(QStringLiteral("MenuItem10"));
    tvClientType->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up at the clicked point, mapped from the tree's coordinates to the screen.
    connect(tvClientType, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { treeMenu->popup(tvClientType->mapToGlobal(at)); });
    gridMenu = new QMenu(qryClientType);
    N48 = gridMenu->addAction(QStringLiteral("增加会员"));
    N48->setObjectName(QStringLiteral("N48"));
    N8 = gridMenu->addAction(QStringLiteral("修改会员"));
    N8->setObjectName(QStringLiteral("N8"));
    qryClientType->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(qryClientType, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { gridMenu->popup(qryClientType->mapToGlobal(at)); });

    // The tree's "增加客户" and the grid's "增加会员" both run the same add command as the button.
    for (QAction *add : {MenuItem10, N48})
        connect(add, &QAction::triggered, this, &TMemberPage::btnAddClientClick);
    connect(btnAddClient, &QPushButton::clicked, this, &TMemberPage::btnAddClientClick);
    connect(N8, &QAction::triggered, this, &TMemberPage::btnModifyClientClick);
    connect(btnModifyClient, &QPushButton::clicked, this, &TMemberPage::btnModifyClientClick);
    // A double-click on a row edits it, exactly as "修改会员" does.
    connect(qryClientType, &QAbstractItemView::doubleClicked, this,
            &TMemberPage::btnModifyClientClick);
    connect(bsSkinXFormButton20, &QPushButton::clicked, this,
            &TMemberPage::bsSkinXFormButton20Click);
}

void TMemberPage::reload()
{
    // Without an open connection the old tree and count stay as they are.
    if (!dmSMS || !dmSMS->connClient.connected())
        return;
    try {
        // The tree is loaded before the widget is cleared, so a DatabaseError leaves the old tree
        // in place. The error is swallowed and the count is still refreshed below.
        const TreeNode root = dmSMS->LoadClientGroupTree();
        tvClientType->clear();
        auto *item = new QTreeWidgetItem(tvClientType, QStringList(root.caption));
        AddGroupTreeChildren(item, root);
        item->setExpanded(true);
    } catch (const DatabaseError &) {
    }
    showClientCount();
}

void TMemberPage::showClientCount()
{
    // The count is 0 when there is no data module or qryClient is not open.
    const int count = dmSMS && dmSMS->qryClient.active() ? dmSMS->qryClient.recordCount() : 0;
    lblClientCount->setText(QStringLiteral("共有 %1 个会员。").arg(count));
}

void TMemberPage::addButtonRow(std::initializer_list<QWidget *> buttons)
{
    // The column is the right-hand vertical layout that holds buttonBar; if buttonBar sits in no
    // box layout, the buttons simply join the first row.
    auto *column = qobject_cast<QBoxLayout *>(buttonBar->parent());
    if (!column) {
        for (QWidget *button : buttons)
            buttonBar->addWidget(button);
        return;
    }
    auto *row = new QHBoxLayout;
    for (QWidget *button : buttons)
        row->addWidget(button);
    row->addStretch();
    // Skips rows that earlier calls added, so rows stack in call order above the count label.
    // Example: with [buttonBar, label, grid], the first call inserts at 1; the second steps past
    // that row and inserts at 2.
    int at = column->indexOf(buttonBar) + 1;
    while (at < column->count() && column->itemAt(at)->layout())
        ++at;
    column->insertLayout(at, row);
}

void TMemberPage::btnAddClientClick()
{
    // A refused right returns here; CheckRight shows the given message.
    if (!Services().CheckRight(Right::AddMember,
                               QStringLiteral("您没有权限增加会员资料，请联系管理。")))
        return;
    const QTreeWidgetItem *node = tvClientType->currentItem();
    if (!node) {
        notice(QStringLiteral("请选择一个会员类型。"));
        return;
    }
    // Only a group under the root can take a new member; the root item has no parent.
    if (!node->parent()) {
        notice(QStringLiteral("请选择一个子会员类型。"));
        return;
    }
    {
        // The editor is destroyed when this block ends, before the count is refreshed.
        const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&m_window));
        // The group's ID from TreeNodeIdRole, as text, and its caption preselect the new member's
        // group.
        editor->prepareAdd(node->data(0, TreeNodeIdRole).toString(), node->text(0));
        vcl::ShowModal(editor.get());
    }
    showClientCount();
}

void TMemberPage::btnModifyClientClick()
{
    if (!Services().CheckRight(Right::ChangeMember,
                               QStringLiteral("您没有权限修改会员资料，请联系管理。")))
        return;
    if (!dmSMS || !dmSMS->qryClient.active() || dmSMS->qryClient.isEmpty())
        return;
    // The highlighted row, or the first row when none is highlighted.
    const int row = std::max(0, HighlightedGridRow(*qryClientType));
    const QString name = dmSMS->qryClient.value(row, QStringLiteral("khmc")).toString();
    if (name == WalkInCustomer) {
        notice(QStringLiteral("默认客户不能修改。"));
        return;
    }
    // A row without a name is ignored without a message.
    if (name.isEmpty())
        return;
    const int memberId = dmSMS->qryClient.value(row, QStringLiteral("ID")).toInt();
    {
        const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&m_window));
        // The view-only flag applies to this one opening and is reset to false once the editor
        // closes.
        editor->prepareModify(memberId, MainWindowState.MemberViewOnly);
        vcl::ShowModal(editor.get());
    }
    MainWindowState.MemberViewOnly = false;
    showClientCount();
    // Clears the current member kept by the window services after the editor has closed.
    Services().ClearCurrentMember();
}

void TMemberPage::bsSkinXFormButton20Click()
{
    if (!Services().CheckRight(Right::MemberCardSettings,
                               QStringLiteral("您没有权限操作会员卡设置，请联系管理。")))
        return;
    if (!dmSMS)
        return;
    // The card-settings form works on the data module and is shown modally from the stack.
    ThyszYhsz form(*dmSMS, &m_window);
    vcl::ShowModal(&form);
}

TMemberPage *MemberPageOf(QWidget &window)
{
    // Returns nullptr when the window holds no object of this name.
    return window.findChild<TMemberPage *>(QStringLiteral("MemberPage"));
}
