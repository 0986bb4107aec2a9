/*
 * Builds the purchase-records page. At the top is a bar that wraps, holding the period list, the
 * two dates, five kind buttons in one exclusive group, the query button and both export buttons.
 * Below it come the totals label and a vertical splitter, with the documents grid above the lines
 * grid. The constructor shows the documents the data module already holds and wires the period
 * list, buttons and double click. Both a mouse release over the documents and a change of
 * highlighted document call bsSkinDBGrid22MouseUp, which reloads the lines.
 */
#include "sales/statistics/purchase_records_page.h"

#include "data/TDataModule1.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/one_line_text_delegate.h"
#include "platform/vcl/wrapping_label.h"
#include "sales/statistics/grid_mouse_up.h"
#include "sales/statistics/records_grid_columns.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

TPurchaseRecordsPage::TPurchaseRecordsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet26"));
    bsSkinComboBox14 = StatisticsPeriodList("bsSkinComboBox14", false, this);
    bsSkinDateEdit16 = StatisticsDateBox("bsSkinDateEdit16", this);
    bsSkinDateEdit15 = StatisticsDateBox("bsSkinDateEdit15", this);
    // The exclusive group lets at most one kind be checked; none is checked until the user picks
    // one, so chosenKind starts at None.
    auto *kinds = new QButtonGroup(this);
    // Creates a named radio button parented to the page and adds it to the group; the page, not
    // the group, owns it.
    const auto kind = [this, kinds](const QString &caption, const char *name) {
        auto *choice = named(new QRadioButton(caption, this), name);
        kinds->addButton(choice);
        return choice;
    };
    kindPurchase = kind(QStringLiteral("进货"), "kindPurchase");
    kindReturn = kind(QStringLiteral("退货"), "kindReturn");
    kindAll = kind(QStringLiteral("全部"), "kindAll");
    kindCustomerReturn = kind(QStringLiteral("客户退货"), "kindCustomerReturn");
    kindSupplierReturn = kind(QStringLiteral("供应商退货"), "kindSupplierReturn");
    bsSkinButton141 = vcl::button(QStringLiteral("查询"), "bsSkinButton141", this);
    exportDocumentsButton =
        vcl::button(QStringLiteral("导出当前单据"), "exportDocumentsButton", this);
    exportLinesButton =
        vcl::button(QStringLiteral("导出当前单据详细信息"), "exportLinesButton", this);
    Label75 = named(new WrappingLabel(this), "Label75");
    bsSkinDBGrid22 = StatisticsGrid("bsSkinDBGrid22", this);
    bsSkinDBGrid23 = StatisticsGrid("bsSkinDBGrid23", this);
    // Long remarks in the documents grid's bz column are drawn on one line per row.
    DrawColumnAsOneLine(*bsSkinDBGrid22, QStringLiteral("bz"), QPoint(2, 2));

    // The dates, then the kinds and the commands, which wrap on a narrow screen.
    QHBoxLayout *dates = NewFieldsTogether(this);
    dates->addWidget(bsSkinComboBox14);
    AddCaption(*dates, QStringLiteral("从"), this);
    dates->addWidget(bsSkinDateEdit16);
    AddCaption(*dates, QStringLiteral("至"), this);
    dates->addWidget(bsSkinDateEdit15);
    // The dates enter the bar as the single widget holding their layout, so they wrap as one item
    // and stay together.
    QWidget *filters = NewWrappingBar({dates->parentWidget(), kindPurchase, kindReturn, kindAll,
                                       kindCustomerReturn, kindSupplierReturn, bsSkinButton141,
                                       exportDocumentsButton, exportLinesButton},
                                      this);
    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(bsSkinDBGrid22);
    grids->addWidget(bsSkinDBGrid23);
    // With stretch 3 and 2, the documents grid gets three fifths of the spare height and the lines
    // grid two fifths.
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(Label75);
    // Only the splitter stretches; the bar and the label keep their own heights.
    layout->addWidget(grids, 1);

    // Highlighting another document reloads its lines through the same handler as a mouse release.
    FollowCurrentRowWithDetails(bsSkinDBGrid22, [this] { bsSkinDBGrid22MouseUp(); });
    // The latest documents the data module opened at start.
    if (DataModule1)
        ShowDatasetInGrid(bsSkinDBGrid22, DataModule1->adojhtongj, PurchaseDocumentColumns());

    // activated fires only on a user choice, so setting the list from code leaves the dates alone.
    connect(bsSkinComboBox14, &QComboBox::activated, this,
            &TPurchaseRecordsPage::bsSkinComboBox14Click);
    connect(bsSkinButton141, &QPushButton::clicked, this,
            &TPurchaseRecordsPage::bsSkinButton141Click);
    connect(exportDocumentsButton, &QPushButton::clicked, this,
            &TPurchaseRecordsPage::exportDocumentsClick);
    connect(exportLinesButton, &QPushButton::clicked, this,
            &TPurchaseRecordsPage::exportLinesClick);
    connect(bsSkinDBGrid22, &QTableView::doubleClicked, this,
            &TPurchaseRecordsPage::bsSkinDBGrid22DblClick);
    RunOnGridMouseUp(*bsSkinDBGrid22, [this] { bsSkinDBGrid22MouseUp(); });
}
