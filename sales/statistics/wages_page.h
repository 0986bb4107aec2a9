#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "员工工资管理": the employees' commission rows of a period and their totals per employee.
class TWagesPage : public QWidget {
    Q_OBJECT
public:
    explicit TWagesPage(QWidget *parent = nullptr);

    // The period list sets both dates.
    void bsSkinComboBox13Click();
    // "...": an employee from the staff list into the employee box.
    void chooseEmployeeClick();
    // "查询": the rows of the period and their totals.
    void bsSkinButton140Click();
    // "导出员工工资".
    void exportWagesClick();
    // The ten oldest rows, shown when the page is.
    void showOldestRows();

    QComboBox *bsSkinComboBox13 = nullptr;
    QDateEdit *bsSkinDateEdit14 = nullptr;
    QDateEdit *bsSkinDateEdit13 = nullptr;
    QLineEdit *bsSkinEdit12 = nullptr;
    QPushButton *chooseEmployeeButton = nullptr;
    QCheckBox *withoutUnpaidBox = nullptr;
    QPushButton *bsSkinButton140 = nullptr;
    QPushButton *exportWagesButton = nullptr;
    QLabel *Label74 = nullptr;
    // The commission rows and the totals per employee.
    QTableView *bsSkinDBGrid21 = nullptr;
    QTableView *bsSkinDBGrid26 = nullptr;
};
