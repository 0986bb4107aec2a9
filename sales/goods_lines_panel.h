#pragma once

#include <QString>

class NumberedColumnsModel;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QWidget;

// The parts that the windows listing goods lines (a sale, a purchase) build alike.

struct GoodsScanRow {
    QLineEdit *entry = nullptr;
    QPushButton *button = nullptr;
};

// Adds "快速扫描输入商品：", the scan entry "bsSkinEdit6" and its button "btnScan" to the row.
GoodsScanRow AddGoodsScanRow(QBoxLayout &row, const QString &buttonCaption, QWidget *parent);

struct GoodsLinesGrid {
    QTableView *grid = nullptr;
    NumberedColumnsModel *columns = nullptr;
};

// The lines grid "bsSkinDBGrid1": a number column, then the line columns; idCaption heads spid.
GoodsLinesGrid NewGoodsLinesGrid(QSqlQueryModel *lines, const QString &idCaption,
                                 QWidget *parent);

struct GoodsLinesTotals {
    QLabel *count = nullptr;
    QLabel *total = nullptr;
};

// Ends the row of line buttons: a stretch, the line count label countName and the total "Label4".
GoodsLinesTotals AddGoodsLinesTotals(QBoxLayout &row, const char *countName, QWidget *parent);
