/*
 * Builds the group chooser dialog, fills it with a copy of a group tree, and runs it so the
 * confirmed node comes back as an ID and caption. A caller must fill the tree with one of the
 * copyTree overloads before calling ChooseSubGroup, because the tree starts empty and each
 * copyTree call clears it first. ChooseSubGroup shows the dialog modally and gives nothing on
 * cancel or when no node is chosen. It refuses a node with no parent and returns a ChosenGroup for
 * any other node.
 */
#include "customers/TchoosembForm1.h"

#include "customers/group_tree_items.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TchoosembForm1::TchoosembForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("choosembForm1"));
    setWindowTitle(QStringLiteral("选择目标客户分类"));
    auto *layout = new QVBoxLayout(this);
    tvClientType = new QTreeWidget(this);
    tvClientType->setObjectName(QStringLiteral("tvClientType"));
    tvClientType->setHeaderHidden(true);
    tvClientType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tvClientType, 1);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a group confirms it, as "确认" does.
    connect(tvClientType, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Clones each top-level item. A clone copies the whole subtree with its data roles, so the IDs
// that ChooseSubGroup reads under TreeNodeIdRole come along. The source tree is left untouched.
void TchoosembForm1::copyTree(const QTreeWidget &source)
{
    tvClientType->clear();
    for (int index = 0; index < source.topLevelItemCount(); ++index)
        tvClientType->addTopLevelItem(source.topLevelItem(index)->clone());
    tvClientType->expandAll();
}

void TchoosembForm1::copyTree(const TreeNode &root)
{
    tvClientType->clear();
    // The root gets a row of its own, holding only its caption, and its children hang below it.
    // ChooseSubGroup can then tell the root apart because it has no parent.
    AddGroupTreeChildren(new QTreeWidgetItem(tvClientType, QStringList(root.caption)), root);
    tvClientType->expandAll();
}

QTreeWidgetItem *TchoosembForm1::chosenNode() const
{
    return tvClientType->currentItem();
}

std::optional<ChosenGroup> ChooseSubGroup(TchoosembForm1 &chooser, const QString &rootRefusal)
{
    if (vcl::ShowModal(&chooser) != QDialog::Accepted)
        return std::nullopt;
    const QTreeWidgetItem *node = chooser.chosenNode();
    // Confirming without a choice changes nothing.
    if (!node)
        return std::nullopt;
    // Any top-level item counts as the root. With the QTreeWidget overload, every copied top-level
    // item is refused this way.
    if (!node->parent()) {
        vcl::MessageBox(rootRefusal, vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Information);
        return std::nullopt;
    }
    return ChosenGroup{node->data(0, TreeNodeIdRole).toString(), node->text(0)};
}
