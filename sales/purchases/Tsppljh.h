#pragma once

#include <QDialog>

class NumberedColumnsModel;
class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "商品批量进货": the lines of one purchase collect in temppljh (emptied when the window is made
// and whenever it closes); "确认进货" books the document, the stock and the movements in one
// transaction.
class Tsppljh : public QDialog {
    Q_OBJECT
public:
    explicit Tsppljh(QWidget *parent = nullptr);

    // Enter in the scan field.
    void bsSkinEdit6Return();
    // "手动选择进货商品(F2)", "查询(回车)" and F2: the goods picker in purchase mode.
    void btnChooseGoodsClick();
    void btnDeleteGoodsClick();
    // "修改商品" and a double click on the grid.
    void btnModifyGoodsClick();
    // "增加新商品(F2)".
    void btnAddGoodsClick();
    // Count, amount payable and total from temppljh; an empty list keeps the last values.
    void RefreshBatchTotals();
    // "确认进货" and F4.
    void btnConfirmClick();

    void done(int result) override;

    QLabel *LabDhao = nullptr;
    QRadioButton *bsSkinCheckRadioBox1 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QDateEdit *bsSkinDateEdit2 = nullptr;
    QLineEdit *bsSkinEdit4 = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QLineEdit *bsSkinEdit6 = nullptr;
    QPushButton *btnChooseGoods = nullptr;
    QPushButton *btnDeleteGoods = nullptr;
    QPushButton *btnAddGoods = nullptr;
    QPushButton *btnScan = nullptr;
    QPushButton *btnModifyGoods = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    // The total quantity, never shown.
    QLineEdit *bsSkinEdit5 = nullptr;
    QCheckBox *bsSkinCheckRadioBox2 = nullptr;
    // "打印小票": never shown, without effect.
    QCheckBox *bsSkinCheckRadioBox3 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    bool previewKey(QKeyEvent &key);
    // The goods search alone (Enter on "查询(回车)"); false on a blank text.
    bool searchGoods();
    void addScannedGoods();
    void emptyLines();
    void reopenLines();
    // The grid's row with a named line, or -1.
    int currentLine() const;

    NumberedColumnsModel *m_lineColumns = nullptr;
};

// The goods tab's "商品进货": the window with its document number.
void bsSkinButton113Click(QWidget *owner = nullptr);
