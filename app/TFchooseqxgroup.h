#pragma once

#include "app/rights_group_tree.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The rights-group chooser "请选中权限分组": accepted only with a group node selected.
class TFchooseqxgroup : public QDialog {
    Q_OBJECT
public:
    explicit TFchooseqxgroup(QWidget *parent = nullptr);

    // The chosen group after the dialog was accepted.
    std::optional<RightsGroupNode> chosenGroup() const;

    void FormCreate();
    void TreeView1Click(QTreeWidgetItem *item);
    void TreeView1DblClick(QTreeWidgetItem *item);
    void btnOkClick();
    void btnCancelClick();

    QTreeWidget *TreeView1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
