#pragma once

#include <QWidget>

enum class PurchaseKind;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

// "进货记录": the purchase documents of a period by kind with their totals, and the lines of
// the highlighted document.
class TPurchaseRecordsPage : public QWidget {
    Q_OBJECT
public:
    explicit TPurchaseRecordsPage(QWidget *parent = nullptr);

    // The period list sets both dates.
    void bsSkinComboBox14Click();
    // "查询": the documents of the chosen kind and their totals.
    void bsSkinButton141Click();
    // A mouse button released over the documents, or another document highlighted: the lines
    // of the current document, none while no document is listed.
    void bsSkinDBGrid22MouseUp();
    // A double click on a document: its remark.
    void bsSkinDBGrid22DblClick();
    // "导出当前单据", "导出当前单据详细信息".
    void exportDocumentsClick();
    void exportLinesClick();

    // The kind chosen; None while no kind is.
    PurchaseKind chosenKind() const;

    QComboBox *bsSkinComboBox14 = nullptr;
    QDateEdit *bsSkinDateEdit16 = nullptr;
    QDateEdit *bsSkinDateEdit15 = nullptr;
    // "进货", "退货", "全部", "客户退货", "供应商退货"; none chosen at start.
    QRadioButton *kindPurchase = nullptr;
    QRadioButton *kindReturn = nullptr;
    QRadioButton *kindAll = nullptr;
    QRadioButton *kindCustomerReturn = nullptr;
    QRadioButton *kindSupplierReturn = nullptr;
    QPushButton *bsSkinButton141 = nullptr;
    QPushButton *exportDocumentsButton = nullptr;
    QPushButton *exportLinesButton = nullptr;
    QLabel *Label75 = nullptr;
    // The documents and the lines of the current document.
    QTableView *bsSkinDBGrid22 = nullptr;
    QTableView *bsSkinDBGrid23 = nullptr;
};
