#pragma once

#include "data/tree_node.h"

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The group chooser "选择目标客户分类": a copy of a group tree to pick one group from;
// "确认" or a double click on a group confirms.
class TchoosembForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TchoosembForm1(QWidget *parent = nullptr);

    // Copies the tree (captions and node data) and expands it fully.
    void copyTree(const QTreeWidget &source);
    // Shows a tree that the data module read, root included, fully expanded.
    void copyTree(const TreeNode &root);
    // The chosen node; nullptr when none.
    QTreeWidgetItem *chosenNode() const;

    QTreeWidget *tvClientType = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// A group chosen below the root: its ID and caption.
struct ChosenGroup {
    QString id;
    QString name;
};

// Runs the chooser modally. Nothing when it was cancelled or no node was chosen; the root
// is refused with the refusal (by default the members' one).
std::optional<ChosenGroup> ChooseSubGroup(
    TchoosembForm1 &chooser, const QString &rootRefusal = QStringLiteral("请选择一个子会员类型。"));
