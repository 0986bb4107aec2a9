#pragma once

#include <QWidget>

class NumberedColumnsModel;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class RecentBillsDelegate;
class TDataset;

// The counter desk's lower half: the member's recent bills (bsSkinDBGrid1) with the remark
// panel that takes its place (bsSkinPanel50), and the calls of the member's number
// (bsSkinDBGrid2).
class TDeskGrids : public QWidget {
    Q_OBJECT
public:
    // The lookup box gets the focus when a remark is saved with no member on the desk.
    TDeskGrids(QLineEdit &lookupBox, QWidget *parent);

    // Both lists for whoever the desk shows: the newest `newestBills` bills (all when not
    // given) and the newest `newestCalls` calls of the number the desk shows.
    void reloadLists(std::optional<int> newestBills, int newestCalls);

    // "查看备注" and "取消": the remark panel and the bills grid trade places.
    void bsSkinButton5Click();
    void bsSkinButton9Click() { bsSkinButton5Click(); }
    // "保存": the remark into the desk member's zmm.
    void bsSkinButton8Click();
    // A mouse button released over the bills grid: the lines of the bill list's current bill.
    void bsSkinDBGrid6MouseUp();

    QGroupBox *billsBox = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QWidget *bsSkinPanel50 = nullptr;
    QPlainTextEdit *bsSkinMemo1 = nullptr;
    QPushButton *bsSkinButton8 = nullptr;
    QPushButton *bsSkinButton9 = nullptr;
    QGroupBox *callsBox = nullptr;
    QTableView *bsSkinDBGrid2 = nullptr;
    RecentBillsDelegate *billsDelegate = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRemark();

    QLineEdit &m_lookupBox;
};
