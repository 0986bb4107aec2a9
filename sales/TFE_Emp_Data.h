#pragma once

#include <QDialog>
#include <QSqlRecord>

#include <optional>

class OptionalDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TtempE_Emp_Data;

// The employee editor "员工管理": "保存" adds the shown values as a new employee (always in
// post); "修改", shown only for a change, writes them into the employee being changed.
class TFE_Emp_Data : public QDialog {
    Q_OBJECT
public:
    explicit TFE_Emp_Data(QWidget *parent = nullptr);

    // Shows "修改" and fills every control from the employee with that ID.
    void prepareChange(int employeeId);
    // The employee being changed.
    std::optional<int> employeeId() const { return m_employeeId; }

    QLineEdit *edt_Emp_Code = nullptr;
    QLineEdit *edt_Emp_Name = nullptr;
    QComboBox *edt_Emp_Sex = nullptr;
    OptionalDateEdit *edt_BirthDay = nullptr;
    QLineEdit *edt_ID_Number = nullptr;
    QComboBox *edt_Marr = nullptr;
    QComboBox *edt_People = nullptr;
    QLineEdit *edt_Home = nullptr;
    QComboBox *edt_Pol = nullptr;
    QLineEdit *edt_E_Mail = nullptr;
    QLineEdit *edt_Tel = nullptr;
    QLineEdit *edt_Addr = nullptr;
    QLineEdit *edt_Dept = nullptr;
    QLineEdit *edt_Job = nullptr;
    QLineEdit *edt_Place = nullptr;
    QLineEdit *edt_Bas_Wage = nullptr;
    QComboBox *edt_Emp_Type = nullptr;
    QComboBox *edt_Edu = nullptr;
    QLineEdit *edt_Spec = nullptr;
    QLineEdit *edt_Schools = nullptr;
    OptionalDateEdit *edt_In_Date = nullptr;
    OptionalDateEdit *edt_Normal_Date = nullptr;
    OptionalDateEdit *edt_Out_Date = nullptr;
    QComboBox *edt_howtocome = nullptr;
    QCheckBox *edt_inorout = nullptr;
    QTabWidget *memoTabs = nullptr;
    QPlainTextEdit *edt_ztext = nullptr;
    QPlainTextEdit *edt_zMemo = nullptr;
    QPlainTextEdit *edt_Other = nullptr;
    QLineEdit *edt_Photo = nullptr;
    QLabel *Image1 = nullptr;
    OptionalDateEdit *edt_AwokeDate = nullptr;
    OptionalDateEdit *edt_AwokeMonth = nullptr;
    QLineEdit *edt_bank_number = nullptr;
    QLineEdit *edt_bank = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

    // "保存", "修改", "取消" and the double click on the picture.
    void bsSkinButton1Click();
    void bsSkinButton3Click();
    void bsSkinButton2Click();
    void Image1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildFieldsPanel();
    QWidget *buildPhotoPanel();
    QWidget *buildMemoTabs();

    void fillFromEmployee(const QSqlRecord &employee);
    void showPhoto(const QString &storedPath);
    // The shown values into the record; the wage already checked.
    void fillRecord(TtempE_Emp_Data &record, bool inPostOnly) const;
    // The save of both buttons: `change` writes the employee being changed.
    void save(bool change);

    std::optional<int> m_employeeId;
};
