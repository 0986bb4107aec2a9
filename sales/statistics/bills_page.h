#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
struct ListOrder;

// "商品销售查看": the bills of a period with the sales summary, and the lines of the
// highlighted bill. Commands of other features (return, reprint, unpaid bills, the menu
// "消费统计") have their controls here and connect them themselves.
class TBillsPage : public QWidget {
    Q_OBJECT
public:
    explicit TBillsPage(QWidget *parent = nullptr);

    // The bills of the filter boxes with their summary, ordered by `order` first (newest
    // first without one); the grid shows them from the first row.
    void showBillList(const std::optional<ListOrder> &order);
    // A click on a title: the bills again, ordered by that column, down and up in turn; the
    // selected bills stay selected and the highlighted one in view.
    void bsSkinDBGrid6TitleClick(int column);
    // "导出当前单据" of the menu "消费统计": the bill grid as a workbook.
    void N112Click();

    // The period list sets both dates.
    void bsSkinComboBox5Click();
    // "...": a member from the lookup window into the member box.
    void bsSkinButton82Click();
    // "查询": the bills and their summary.
    void bsSkinButton81Click();
    // The bill menu: the bill's member in the member tab, and in the member editor to view.
    void MenuItem36Click();
    void N111Click();
    // The line menu: the line's goods in the goods tab, and in the goods editor to view.
    void N109Click();
    void N110Click();
    // "小票补打" (also the bill menu's item): the receipt of the clicked bill once more.
    void bsSkinButton91Click();
    // "查看优惠过的单据": the discounted bills of the dates and their summary.
    void N116Click();
    // Double clicks: the remark of the bill or of the line.
    void bsSkinDBGrid6DblClick();
    void bsSkinDBGrid7DblClick();
    // A mouse button released over a grid that attached it: every line of the current bill.
    void bsSkinDBGrid6MouseUp();
    void attachBillLinesMouseUp(QTableView *grid);
    // "消单退款": the return window for the current bill; the list shows it returned after.
    void bsSkinButton137Click();
    // "查欠款单": every debt of any date with its summary.
    void bsSkinButton16Click();
    // "欠款单收款": the current bill, after a question, is paid.
    void bsSkinButton162Click();
    // "按照消费金额统计排序": the filter's bills by their cash part, up then down, the
    // selected bills kept as a title click keeps them.
    void N113Click();
    // "查看折扣过的商品": bill lines sold below or above quantity times price.
    void N119Click();

    QComboBox *bsSkinComboBox5 = nullptr;
    QDateEdit *bsSkinDateEdit4 = nullptr;
    QDateEdit *bsSkinDateEdit3 = nullptr;
    QLineEdit *bsSkinEdit5 = nullptr;
    QPushButton *bsSkinButton82 = nullptr;
    QLineEdit *bsSkinEdit10 = nullptr;
    QPushButton *bsSkinButton81 = nullptr;
    QLabel *Label30 = nullptr;
    QLabel *Label87 = nullptr;
    // "消单退款", "小票补打", "查欠款单", "欠款单收款" and the menu button "消费统计".
    QPushButton *bsSkinButton137 = nullptr;
    QPushButton *bsSkinButton91 = nullptr;
    QPushButton *bsSkinButton16 = nullptr;
    QPushButton *bsSkinButton162 = nullptr;
    QPushButton *bsSkinMenuButton12 = nullptr;
    QMenu *bsSkinPopupMenu10 = nullptr;
    // Its items: "导出当前单据", "按照消费金额统计排序" (ticked: the next use sorts down), a
    // separator, "查看优惠过的单据" and "查看折扣过的商品".
    QAction *N112 = nullptr;
    QAction *N113 = nullptr;
    QAction *N116 = nullptr;
    QAction *N119 = nullptr;
    // The bills and the lines of the current bill.
    QTableView *bsSkinDBGrid6 = nullptr;
    QTableView *bsSkinDBGrid7 = nullptr;
    // The bill grid's menu: "查找会员", "查看会员", a separator and "小票补打".
    QMenu *bsSkinPopupMenu9 = nullptr;
    QAction *MenuItem36 = nullptr;
    QAction *N111 = nullptr;
    QAction *reprintMenuItem = nullptr;
    // The line grid's menu: "查找商品", "查看商品".
    QMenu *bsSkinPopupMenu8 = nullptr;
    QAction *N109 = nullptr;
    QAction *N110 = nullptr;
    // The row of command buttons; other features may add theirs.
    QWidget *commandBar = nullptr;

private:
    // Fills "消费统计", connects the debt commands and colours the bill grid.
    void attachConsumptionCommands();
    // The lines of the highlighted bill, none without one: the line grid follows the bills.
    void showHighlightedBillLines();
    // The bills again in another order, the selected ones still selected.
    void sortBillList(const std::function<void()> &reopen);
};
