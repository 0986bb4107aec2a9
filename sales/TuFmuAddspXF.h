#pragma once

#include <QDialog>

class NumberedColumnsModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTreeWidget;
class TDataset;

// "增加商品": the goods picker. Goods found by group or search become lines of the open sale
// (tempxf), or with PurchaseMode of the batch purchase (temppljh); the lines collected so far
// show below.
class TuFmuAddspXF : public QDialog {
    Q_OBJECT
public:
    explicit TuFmuAddspXF(QWidget *parent = nullptr);

    // The group tree, the list grid's dataset and the list; runs at the first show.
    void FormShow();
    // A group clicked: its goods (the root: every goods).
    void tvGoodsTypeClick();
    // Enter in the search box or "查询(回车)".
    void btnSearchClick();
    // Double click on the goods grid or its popup "选择商品": the line editor for the row.
    void chooseGoodsRow();
    // The list's popup.
    void N1Click();
    void N2Click();

    bool PurchaseMode = false;

    QTreeWidget *tvGoodsType = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QTableView *bsSkinDBGrid2 = nullptr;
    QLineEdit *edtSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblType = nullptr;
    QLabel *lblName = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *goodsMenu = nullptr;
    QMenu *listMenu = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDataset &list() const;
    void reopenList();
    // The group and the name of the goods in that row of the goods grid; none for -1.
    void showGoodsRow(int row);

    NumberedColumnsModel *m_goodsColumns = nullptr;
    NumberedColumnsModel *m_saleColumns = nullptr;
    NumberedColumnsModel *m_purchaseColumns = nullptr;
    bool m_formShown = false;
};
