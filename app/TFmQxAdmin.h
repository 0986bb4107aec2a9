#pragma once

#include "app/rights.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The rights editor "权限管理": the rights groups in a tree and their 43 rights as tick boxes
// LBQX1 to LBQX43. The group "系统管理员" cannot be changed.
class TFmQxAdmin : public QDialog {
    Q_OBJECT
public:
    explicit TFmQxAdmin(QWidget *parent = nullptr);

    // The tick box of right n (1 to 43).
    QCheckBox *rightBox(int right) const;

    void FormCreate();
    void tvClick(QTreeWidgetItem *item);
    void btnSelectAllClick();
    void btnInvertClick();
    void btnSaveClick();
    void btnCancelClick();

    QTreeWidget *tv = nullptr;
    QLabel *lblGroupName = nullptr;
    QLabel *lblHint = nullptr;
    std::array<QGroupBox *, 6> GroupBoxes{};
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnInvert = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    bool groupSelected() const;

    std::array<QCheckBox *, RightCount + 1> m_boxes{};
};
