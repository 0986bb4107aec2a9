#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;
class StockDifferenceDelegate;
class StockDifferenceModel;

// "商品盘点": the operator picks one goods group (the root: every goods in a group), types each
// goods' difference between counted and recorded stock, and saves them all at once. The
// differences live in spxx.jzkc while the window is open.
class TFsppd : public QDialog {
    Q_OBJECT
public:
    explicit TFsppd(QWidget *parent = nullptr);

    // A click on the tree: clears every difference, lists the group and locks the tree.
    void pmspTypeClick();
    // "保存".
    void bsSkinButton1Click();
    // "取消".
    void bsSkinButton2Click();

    void done(int result) override;

    QLabel *Label1 = nullptr;
    QTreeWidget *pmspType = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DBGrid1CellClick(const QModelIndex &index);
    bool storeDifference(qint64 goodsId, const QString &text);
    void showGoods(qint64 goodsId);
    std::vector<int> listedGoods();

    StockDifferenceModel *m_columns = nullptr;
    StockDifferenceDelegate *m_delegate = nullptr;
};
