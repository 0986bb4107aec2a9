/*
 * Builds the widgets shared by the windows that list goods lines. These are a scan row of label,
 * entry and button; a grid showing the lines through a NumberedColumnsModel with a leading
 * numbering column; and a count and total pair placed after a stretch. Each builder creates its
 * widgets under the given parent, adds them to the caller's layout where one is given, and returns
 * the pointers in a small struct for the caller to keep.
 */
#include "sales/goods_lines_panel.h"

#include "data/numbered_columns_model.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/named_widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

GoodsScanRow AddGoodsScanRow(QBoxLayout &row, const QString &buttonCaption, QWidget *parent)
{
    GoodsScanRow scan;
    row.addWidget(new QLabel(QStringLiteral("快速扫描输入商品："), parent));
    scan.entry = vcl::named(new QLineEdit(parent), "bsSkinEdit6");
    // Stretch factor 1 lets the entry take the row's spare width while the label and button keep
    // their own size.
    row.addWidget(scan.entry, 1);
    scan.button = vcl::plainButton(buttonCaption, "btnScan", parent);
    row.addWidget(scan.button);
    return scan;
}

GoodsLinesGrid NewGoodsLinesGrid(QSqlQueryModel *lines, const QString &idCaption, QWidget *parent)
{
    GoodsLinesGrid made;
    made.grid = NewGrid(QStringLiteral("bsSkinDBGrid1"), parent);
    // Seven line columns map field names to captions. Only the spid caption is passed in, so each
    // window can head that column differently.
    made.columns = new NumberedColumnsModel(lines, QStringLiteral("序号"),
                                            {{QStringLiteral("spid"), idCaption},
                                             {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                                             {QStringLiteral("dj"), QStringLiteral("单价")},
                                             {QStringLiteral("sl"), QStringLiteral("数量")},
                                             {QStringLiteral("dzl"), QStringLiteral("折扣")},
                                             {QStringLiteral("hjje"), QStringLiteral("合计金额")},
                                             {QStringLiteral("bz"), QStringLiteral("备注")}},
                                            parent);
    made.grid->setModel(made.columns);
    return made;
}

GoodsLinesTotals AddGoodsLinesTotals(QBoxLayout &row, const char *countName, QWidget *parent)
{
    GoodsLinesTotals totals;
    // The leading stretch pushes both labels to the right end of the row.
    row.addStretch(1);
    // Both labels start out showing zero.
    totals.count = vcl::named(new QLabel(QStringLiteral("  商品数量:0"), parent), countName);
    totals.total = vcl::named(new QLabel(QStringLiteral("  共:￥0"), parent), "Label4");
    totals.total->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Minimum widths keep the labels from narrowing when their text is short.
    totals.count->setMinimumWidth(110);
    totals.total->setMinimumWidth(150);
    row.addWidget(totals.count);
    row.addWidget(totals.total);
    return totals;
}
