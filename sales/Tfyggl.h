#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The staff list "员工管理" on the shared dataset adoyg: lists, searches, adds, changes,
// deletes and exports employees; in picker mode it only lets the user choose one.
class Tfyggl : public QDialog {
    Q_OBJECT
public:
    explicit Tfyggl(QWidget *parent = nullptr);

    // Creation: the staff in post and their count.
    void FormCreate();
    // Hides the command bar and shows "确认(F5)"/"关闭(Esc)"; a double click then confirms.
    void usePickerMode();
    // The ID of the grid's current employee; nothing when the list is empty.
    std::optional<int> currentEmployeeId() const;

    QWidget *bsSkinPanel52 = nullptr;
    QLineEdit *edtSearcClientValue = nullptr;
    QPushButton *bsSkinXFormButton21 = nullptr;
    QPushButton *bsSkinButton17 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QCheckBox *edt_inorout = nullptr;
    QPushButton *bsSkinXFormButton1 = nullptr;
    QLabel *Label22 = nullptr;
    QTableView *bsSkinDBGrid3 = nullptr;
    QWidget *bsSkinPanel4 = nullptr;
    QPushButton *bsSkinButton4 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;

    // "查找", "导出当前员工信息", "增加员工", "修改员工", "显示离职人员", "删除".
    void bsSkinXFormButton21Click();
    void bsSkinButton17Click();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void edt_inoroutClick();
    void bsSkinXFormButton1Click();
    // "确认(F5)" and "关闭(Esc)" of picker mode.
    void bsSkinButton4Click();
    void bsSkinButton3Click();
    void bsSkinDBGrid3DblClick();

private:
    void buildLayout();
    // Runs a list step on adoyg; a failure is shown and the list stays as it was.
    template <typename Step>
    bool runOnList(Step step);
    void showCount();
    int currentRow() const;

    bool m_picking = false;
};
