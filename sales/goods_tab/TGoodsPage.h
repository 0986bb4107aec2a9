#pragma once

#include "data/numbered_columns_model.h"
#include "platform/vcl/grid_row_selection.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The main window's goods tab "商品管理": the goods-group tree, the goods grid on the shared
// goods dataset (spADOQuery), the search box, and the commands on goods, groups, stock views,
// sorts and exports. Handlers are split by theme over the TGoodsPage_*.cpp files.
class TGoodsPage : public QObject {
    Q_OBJECT
public:
    TGoodsPage(QWidget &window, QWidget &page);

    // Fills the tree from the groups (spADOQuery then lists every goods) and shows the count.
    void LoadGoodsGroupTree();
    // "共有 %d  商品。" in Label22.
    void showGoodsCount();

    // The list.
    void pmspTypeClick();
    void bsSkinButton47Click();
    void bsSkinEdit6KeyPress();
    void bsSkinButton50Click();
    void bsSkinButton51Click();
    void bsSkinDBGrid3MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A click on a title: the list ordered by that column, the selected goods still selected
    // and the current one in view.
    void bsSkinDBGrid3TitleClick(int column);
    // Hides "进货价" while purchase prices are hidden.
    void bsSkinDBGrid3DrawColumnCell();

    // Goods.
    void bsSkinButton43Click();
    void bsSkinButton44Click();
    void bsSkinButton45Click();
    void bsSkinButton49Click();

    // Groups.
    void bsSkinButton40Click();
    void N21Click();
    void N22Click();
    void bsSkinButton41Click();
    void N23Click();
    void N24Click();

    // Imports, the points-goods list and the stock-taking.
    void bsSkinButton55Click();
    void bsSkinButton56Click();
    void bsSkinButton57Click();
    void bsSkinButton59Click();
    void N67Click();

    // The menu "商品统计".
    void N70Click();
    void N71Click();
    void N72Click();
    void N74Click();
    void N75Click();
    void N76Click();
    void N77Click();

    QTreeWidget *pmspType = nullptr;
    QTableView *bsSkinDBGrid3 = nullptr;
    QLineEdit *bsSkinEdit6 = nullptr;
    QPushButton *bsSkinButton47 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label23 = nullptr;

    QPushButton *bsSkinButton43 = nullptr;
    QPushButton *bsSkinButton44 = nullptr;
    QPushButton *bsSkinButton45 = nullptr;
    QPushButton *bsSkinButton49 = nullptr;
    QPushButton *bsSkinButton50 = nullptr;
    QPushButton *bsSkinButton51 = nullptr;
    QToolButton *bsSkinMenuSpeedButton1 = nullptr;
    QPushButton *bsSkinButton52 = nullptr;
    QPushButton *bsSkinButton53 = nullptr;
    QPushButton *bsSkinButton55 = nullptr;
    QPushButton *bsSkinButton56 = nullptr;
    QPushButton *bsSkinButton57 = nullptr;
    QPushButton *bsSkinButton59 = nullptr;

    // Under the tree: "增加", "修改" and the hidden "删除".
    QPushButton *bsSkinButton40 = nullptr;
    QPushButton *bsSkinButton41 = nullptr;
    QPushButton *bsSkinButton42 = nullptr;

    QMenu *spbsSkinPopupMenu1 = nullptr;
    QAction *N20 = nullptr;
    QAction *N21 = nullptr;
    QAction *N22 = nullptr;
    QAction *N23 = nullptr;
    QAction *N24 = nullptr;
    QAction *N25 = nullptr;
    QAction *N26 = nullptr;

    QMenu *spxxPopupMenu1 = nullptr;
    QAction *N60 = nullptr;
    QAction *N63 = nullptr;
    QAction *N64 = nullptr;
    QAction *N65 = nullptr;
    QAction *N66 = nullptr;
    QAction *N67 = nullptr;
    QAction *N68 = nullptr;
    QAction *N69 = nullptr;

    QMenu *statisticsMenu = nullptr;
    QAction *N70 = nullptr;
    QAction *N71 = nullptr;
    QAction *N72 = nullptr;
    QAction *N74 = nullptr;
    QAction *N75 = nullptr;
    QAction *N76 = nullptr;
    QAction *N77 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree(QWidget &holder);
    void buildList(QWidget &holder);
    void buildMenus();
    void connectCommands();

    // The selected node's group ID, 0 for the root or no node.
    int selectedGroupId() const;
    int currentRow() const;
    // The selected rows in the order they were selected; the current row when at most one.
    std::vector<int> chosenRows() const;
    std::vector<int> goodsIds(const std::vector<int> &rows) const;
    // Opens spADOQuery on the statement and shows the count; errors are told.
    void openGoods(const QString &sql, const QVariantList &values = {});
    void listGroup(int groupId);
    void search(const QString &text);
    void sortBy(QAction *item, const QString &column, const QString &logText);
    void addGroup(QTreeWidgetItem &parentNode, bool logged);
    void renameGroup();
    void writeLog(const QString &text);

    QWidget &m_window;
    NumberedColumnsModel *m_columns = nullptr;
    GridRangeSelection m_rangeSelection;
};

// The goods grid's columns after "序号", in order.
const std::vector<NumberedColumnsModel::Column> &GoodsGridColumns();

// The goods tab's tree in the window that holds `from` (its owners walked up); nullptr when
// there is none. The goods pickers copy it.
const QTreeWidget *FindGoodsTree(const QWidget *from);

// The goods tab of the window; nullptr before the goods area attached.
TGoodsPage *GoodsPageOf(QWidget &window);
