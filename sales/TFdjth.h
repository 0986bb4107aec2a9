/*
 * Declares the return dialog. The constructor creates and lays out every control behind the public
 * pointers. The bill is copied into m_bill, while both data modules are only referenced and must
 * outlive the dialog. The destructor is declared here and defaulted in the source file, where
 * TDataset is a complete type, as the unique_ptr member needs.
 */
#pragma once

#include "sales/bill_return.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataModule1;
class TDataset;
class TdmSMS;

// "退单管理": one bill returned, the money or uses back, its goods back into stock.
class TFdjth : public QDialog {
    Q_OBJECT
public:
    TFdjth(TdmSMS &module, TDataModule1 &records, const ReturnedBill &bill,
           QWidget *parent = nullptr);
    ~TFdjth() override;

    // "确认": the operator's password, then the return.
    void bsSkinButton1Click();

    QGroupBox *bsSkinGroupBox1 = nullptr;
    QLabel *khmc = nullptr;
    QLabel *labgsmc = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *hyjf = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edthyid = nullptr;
    QLineEdit *CurrencyEdit1 = nullptr;
    QComboBox *bsSkinComboBox1 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QDateEdit *bsSkinDateEdit1 = nullptr;
    QPlainTextEdit *edtCRemark = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    void showLines();

    TdmSMS &m_module;
    TDataModule1 &m_records;
    ReturnedBill m_bill;
    // Holds the open query of the bill's lines that feeds the grid; showLines replaces it.
    std::unique_ptr<TDataset> m_lines;
};
