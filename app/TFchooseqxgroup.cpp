/*
 * A modal chooser that fills a tree with the rights groups and can be accepted only while the
 * current item maps to a group. A click makes the item current and shows that group's name under
 * the tree. A double click makes the item current and then takes the same path as the confirm
 * button, so both end in btnOkClick. After acceptance the caller reads the choice through
 * chosenGroup, which maps the tree's current item again.
 */
#include "app/TFchooseqxgroup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFchooseqxgroup::TFchooseqxgroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fchooseqxgroup"));
    setWindowTitle(QStringLiteral("请选中权限分组"));
    resize(300, 380);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { TreeView1Click(item); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { TreeView1DblClick(item); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // The tree is filled last, once the widgets and their signal connections exist.
    FormCreate();
}

void TFchooseqxgroup::FormCreate()
{
    LoadRightsGroupTree(TreeView1);
}

std::optional<RightsGroupNode> TFchooseqxgroup::chosenGroup() const
{
    return RightsGroupOf(TreeView1->currentItem());
}

void TFchooseqxgroup::TreeView1Click(QTreeWidgetItem *item)
{
    // Making the clicked item current keeps chosenGroup and the label in step; an item without a
    // group leaves the label's earlier text.
    TreeView1->setCurrentItem(item);
    if (const auto group = RightsGroupOf(item))
        Label1->setText(group->name);
}

void TFchooseqxgroup::TreeView1DblClick(QTreeWidgetItem *item)
{
    // Selecting first matters: btnOkClick reads the current item, not the double-clicked one.
    TreeView1->setCurrentItem(item);
    btnOkClick();
}

void TFchooseqxgroup::btnOkClick()
{
    // The root stands for no group: the chooser stays open until a group is chosen.
    if (chosenGroup())
        accept();
}

void TFchooseqxgroup::btnCancelClick()
{
    reject();
}
