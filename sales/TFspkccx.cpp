/*
 * Shows a two-tab stock viewer. One tab lists goods whose stock count lies between two typed
 * bounds; the other lists goods below their minimum or above their maximum stock. Each tab has its
 * own dataset on the module's client connection. Each grid is tied to its dataset's model, with a
 * fixed column order, before any query runs. After that, searches only reopen those datasets and
 * update the tab's count label. The constructor runs the range search once with its default
 * bounds, while the alarm tab stays empty until a choice is clicked. An export writes an operation
 * log line only when it reports success.
 */
#include "sales/TFspkccx.h"

#include "data/database_error.h"
#include "data/stock_queries.h"
#include "data/TdmSMS.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <memory>

using vcl::named;

namespace {

using Columns = QList<std::pair<QString, QString>>;

// These column and caption pairs are shared by both column lists; each tab orders them
// differently.
const std::pair<QString, QString> Group{QStringLiteral("lidtext"), QStringLiteral("所在分组")};
const std::pair<QString, QString> Number{QStringLiteral("sbh"), QStringLiteral("商品编号")};
const std::pair<QString, QString> Name{QStringLiteral("spmc"), QStringLiteral("商品名称")};
const std::pair<QString, QString> Stock{QStringLiteral("sl"), QStringLiteral("库存数")};
const std::pair<QString, QString> Price{QStringLiteral("dj"), QStringLiteral("售价")};
const std::pair<QString, QString> Cost{QStringLiteral("jhdj"), QStringLiteral("进货价")};
const std::pair<QString, QString> Minimum{QStringLiteral("zdkc"), QStringLiteral("最低库存")};
const std::pair<QString, QString> Maximum{QStringLiteral("zgkc"), QStringLiteral("最高库存")};
const std::pair<QString, QString> Discount{QStringLiteral("zdzk"), QStringLiteral("最低折扣")};
const std::pair<QString, QString> Note{QStringLiteral("spmm"), QStringLiteral("商品说明")};
const std::pair<QString, QString> Created{QStringLiteral("createtime"),
                                          QStringLiteral("创建时间")};

const Columns RangeColumns{Group, Number,  Name,     Stock, Price,  Cost,
                           Minimum, Maximum, Discount, Note,  Created};
// The alarm list puts minimum and maximum stock right after the stock count, so they can be
// compared at a glance.
const Columns AlarmColumns{Group, Number,  Name,     Stock, Minimum, Maximum,
                           Price, Cost,    Discount, Note,  Created};

QString countText(int count)
{
    // The count caption; for example, 12 gives "共：12商品".
    return QStringLiteral("共：%1商品").arg(count);
}

QSpinBox *boundField(const char *name, int value, QWidget *parent)
{
    auto *field = named(new QSpinBox(parent), name);
    // The full int range allows negative bounds and keeps the spin box from clamping any typed
    // value.
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setSingleStep(1);
    field->setValue(value);
    return field;
}

// The list, its count and the two buttons under it.
QHBoxLayout *footer(QLabel *count, QPushButton *exportButton, QPushButton *closeButton)
{
    // The count label sits on the left, and the stretch pushes both buttons to the right edge.
    auto *row = new QHBoxLayout;
    row->addWidget(count);
    row->addStretch();
    row->addWidget(exportButton);
    row->addWidget(closeButton);
    return row;
}

} // namespace

TFspkccx::TFspkccx(TdmSMS &module, QWidget *parent)
    : QDialog(parent),
      m_module(module),
      m_rangeGoods(QStringLiteral("spkcRange"), &module.connClient),
      m_alarmGoods(QStringLiteral("spkcAlarm"), &module.connClient)
{
    setObjectName(QStringLiteral("Fspkccx"));
    setWindowTitle(QStringLiteral("商品库存查看"));
    resize(900, 520);
    pages = named(new QTabWidget(this), "pages");
    pages->addTab(buildRangePage(), QStringLiteral("根据库数统计"));
    pages->addTab(buildAlarmPage(), QStringLiteral("报警显示查看"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    // Fills the range tab at once, using the default bounds 0 and 10 set in buildRangePage.
    btnRangeSearchClick();
}

QWidget *TFspkccx::buildRangePage()
{
    auto *page = new QWidget;
    edtLower = boundField("edtLower", 0, page);
    edtUpper = boundField("edtUpper", 10, page);
    btnRangeSearch = vcl::button(QStringLiteral("查询"), "btnRangeSearch", page);
    gridRange = NewGrid(QStringLiteral("gridRange"), page);
    // Ties the grid to the dataset's model before any query opens it; later searches refill this
    // same model.
    ShowGridColumnsInOrder(gridRange, m_rangeGoods.model(), RangeColumns);
    // Shows "共：0商品" until the constructor's first search replaces it.
    lblRangeCount = named(new QLabel(countText(0), page), "lblRangeCount");
    btnRangeExport = vcl::button(QStringLiteral("导出"), "btnRangeExport", page);
    btnRangeClose = vcl::button(QStringLiteral("退出"), "btnRangeClose", page);

    auto *bounds = new QHBoxLayout;
    bounds->addWidget(new QLabel(QStringLiteral("库存数大于："), page));
    bounds->addWidget(edtLower);
    bounds->addWidget(new QLabel(QStringLiteral("并且小于："), page));
    bounds->addWidget(edtUpper);
    bounds->addWidget(btnRangeSearch);
    bounds->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(bounds);
    layout->addWidget(gridRange);
    layout->addLayout(footer(lblRangeCount, btnRangeExport, btnRangeClose));

    connect(btnRangeSearch, &QPushButton::clicked, this, &TFspkccx::btnRangeSearchClick);
    connect(btnRangeExport, &QPushButton::clicked, this, &TFspkccx::btnRangeExportClick);
    connect(btnRangeClose, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget *TFspkccx::buildAlarmPage()
{
    auto *page = new QWidget;
    rbBelowMinimum = named(new QRadioButton(QStringLiteral("小于最低库存"), page),
                           "rbBelowMinimum");
    rbAboveMaximum = named(new QRadioButton(QStringLiteral("大于最高库存"), page),
                           "rbAboveMaximum");
    // Below-minimum is checked at the start, but no query runs yet. The alarm grid and
    // lblAlarmCount stay empty until a choice is clicked.
    rbBelowMinimum->setChecked(true);
    auto *choices = new QButtonGroup(page);
    choices->addButton(rbBelowMinimum);
    choices->addButton(rbAboveMaximum);
    gridAlarm = NewGrid(QStringLiteral("gridAlarm"), page);
    ShowGridColumnsInOrder(gridAlarm, m_alarmGoods.model(), AlarmColumns);
    lblAlarmCount = named(new QLabel(page), "lblAlarmCount");
    btnAlarmExport = vcl::button(QStringLiteral("导出"), "btnAlarmExport", page);
    btnAlarmClose = vcl::button(QStringLiteral("退出"), "btnAlarmClose", page);

    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(rbBelowMinimum);
    choiceRow->addWidget(rbAboveMaximum);
    choiceRow->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(choiceRow);
    layout->addWidget(gridAlarm);
    layout->addLayout(footer(lblAlarmCount, btnAlarmExport, btnAlarmClose));

    // buttonClicked fires on every click, even on the choice that is already checked. So each
    // click reruns the alarm query.
    connect(choices, &QButtonGroup::buttonClicked, this, &TFspkccx::alarmChoiceClick);
    connect(btnAlarmExport, &QPushButton::clicked, this, &TFspkccx::btnAlarmExportClick);
    connect(btnAlarmClose, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

void TFspkccx::btnRangeSearchClick()
{
    try {
        // The number of goods returned by the query sets the count label directly.
        const int count =
            OpenGoodsInStockRange(m_rangeGoods, edtLower->value(), edtUpper->value());
        lblRangeCount->setText(countText(count));
    } catch (const DatabaseError &error) {
        // On a database error the count label keeps its previous text.
        vcl::ShowError(error.message());
    }
}

void TFspkccx::alarmChoiceClick()
{
    // Only two states exist: any state other than above-maximum queries below-minimum.
    const StockAlarm alarm = rbAboveMaximum->isChecked() ? StockAlarm::AboveMaximum
                                                         : StockAlarm::BelowMinimum;
    try {
        lblAlarmCount->setText(countText(OpenGoodsInStockAlarm(m_alarmGoods, alarm)));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TFspkccx::exportList(QTableView *grid, const QString &title, const QString &logLine)
{
    // The log line is written only when ExportGridToExcel returns true.
    if (ExportGridToExcel(grid, title))
        m_module.WriteOperationLog(logLine);
}

void TFspkccx::btnRangeExportClick()
{
    exportList(gridRange, QStringLiteral("商品库存统计"), QStringLiteral("导出商品库存统计"));
}

void TFspkccx::btnAlarmExportClick()
{
    exportList(gridAlarm, QStringLiteral("商品库存报警统计"),
               QStringLiteral("导出商品库存报警统计"));
}

void OpenStockView(QWidget &window)
{
    // Without a data module, nothing opens.
    if (!dmSMS)
        return;
    // The unique_ptr deletes the dialog after ShowModal returns, so each call builds a fresh view.
    const auto view = std::make_unique<TFspkccx>(*dmSMS, &window);
    vcl::ShowModal(view.get());
}
