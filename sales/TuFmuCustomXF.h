#pragma once

#include <QDialog>

class NumberedColumnsModel;
class QAction;
class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TDataset;

// "增加会员消费信息": the counter's window for one sale. The lines of the sale live in tempxf,
// the employees credited with it in yggztemp; both are emptied when the window is made and
// whenever it closes. The opener fills the member panel, runs FormCreate and shows it modally.
class TuFmuCustomXF : public QDialog {
    Q_OBJECT
public:
    explicit TuFmuCustomXF(QWidget *parent = nullptr);
    ~TuFmuCustomXF() override;

    // The creation steps: points text, employees in post, both scratch tables emptied, the
    // amount-due edit, the receipt box and the rounding boxes from system.ini.
    void FormCreate();

    // The count, the total and the amount due from tempxf, and the grid reopened.
    void RefreshTotals();
    // The same with the total rounded to a whole amount; an empty list keeps the last values.
    void RefreshTotalsRounded();
    // One of the two, as "四舍五入单据" says.
    void RefreshTotalsAsTicked();

    // Enter in the quick-scan edit or "(回车)".
    void bsSkinEdit6Return();
    // "选择销售商品(F2)": the goods picker.
    void btnChooseGoodsClick();
    // "修改商品" and a double click on the goods grid.
    void btnModifyGoodsClick();
    // "删除商品".
    void btnDeleteGoodsClick();
    // "（赠）".
    void btnGiftClick();
    // Typing in the amount-due edit.
    void bsSkinEdit1Edited(const QString &text);

    // A double click in the staff grid credits that employee once.
    void bsSkinDBGrid3DblClick();
    // "删除销售员" and a double click in the credited grid.
    void btnDeleteEmployeeClick();
    // "修改提成比例".
    void btnChangeRateClick();

    // "四舍五入单据" ticked or unticked; "默认开启 【四舍五入】" clicked.
    void bsSkinCheckRadioBox2Click();
    void bsSkinCheckRadioBox3Click();
    // "   取 消 ".
    void btnCancelClick();

    // Every close (cancel, Esc, after a sale) empties tempxf and yggztemp.
    void done(int result) override;

    // Member panel, filled by the opener.
    QLabel *khmc = nullptr;
    QLabel *labPhone = nullptr;
    QLabel *hyjf = nullptr;
    QLabel *hyje = nullptr;
    QLabel *labgsmc = nullptr;
    QLabel *kajb = nullptr;
    // Card kind.
    QLabel *Label14 = nullptr;
    // Discount text.
    QLabel *Label1 = nullptr;
    // "注：" and the discount scheme.
    QLabel *bsSkinLabel6 = nullptr;
    // The bill number.
    QLabel *LabDhao = nullptr;
    // The bill date.
    QDateEdit *bsSkinDateEdit2 = nullptr;

    // Quick scan, its button and the stock label.
    QLineEdit *bsSkinEdit6 = nullptr;
    QPushButton *btnScan = nullptr;
    QLabel *bsSkinLabel8 = nullptr;
    // The sale's lines (tempxf).
    QTableView *bsSkinDBGrid1 = nullptr;
    QPushButton *btnChooseGoods = nullptr;
    QPushButton *btnModifyGoods = nullptr;
    QPushButton *btnDeleteGoods = nullptr;
    QPushButton *btnGift = nullptr;
    // Count and total.
    QLabel *Label5 = nullptr;
    QLabel *Label4 = nullptr;
    // Amount due and remark.
    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    // The points text; its tick means nothing.
    QCheckBox *bsSkinCheckRadioBox1 = nullptr;
    // "打印消费小票", "四舍五入单据", "默认开启 【四舍五入】".
    QCheckBox *bsSkinCheckRadioBox6 = nullptr;
    QCheckBox *bsSkinCheckRadioBox2 = nullptr;
    QCheckBox *bsSkinCheckRadioBox3 = nullptr;
    // Employees in post, and those credited with the sale.
    QTableView *bsSkinDBGrid3 = nullptr;
    QTableView *bsSkinDBGrid2 = nullptr;
    QPushButton *btnDeleteEmployee = nullptr;
    QPushButton *btnChangeRate = nullptr;
    // "确认收款": the action and its button; the sale's transaction.
    QAction *Action1 = nullptr;
    QToolButton *btnAction1 = nullptr;
    QPushButton *btnCancel = nullptr;
    // "增加会员(F5)": the main window's command.
    QPushButton *btnAddCustom = nullptr;

private:
    void buildMemberPanel(QBoxLayout *layout);
    void buildSalePanel(QBoxLayout *layout);
    void buildStaffPanel(QBoxLayout *layout);
    void buildButtons(QBoxLayout *layout);
    void connectControls();
    bool previewKey(QKeyEvent &key);

    // The scan of one goods row of spADOQuery (first row): stock checks, then the line.
    void addScannedGoods();
    void reopenLines();
    // The grid's current line when the list has one with a name; -1 otherwise.
    int currentLine() const;
    int currentCredited() const;
    void reopenCredited();
    void emptyScratchTables();
    void showTotals(const QString &count, const QString &total);

    NumberedColumnsModel *m_lineColumns = nullptr;
    NumberedColumnsModel *m_staffColumns = nullptr;
    NumberedColumnsModel *m_creditedColumns = nullptr;
    // While set, a tick of "四舍五入单据" does not refresh the totals.
    bool m_roundingGuard = false;
};

// The checkout window while it is shown; the payment window reads it.
inline TuFmuCustomXF *uFmuCustomXF = nullptr;
