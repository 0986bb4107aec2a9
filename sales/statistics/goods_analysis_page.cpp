/*
 * Builds the goods-analysis page. A filter row holds the period list, two optional date boxes, the
 * returned-goods checkbox, the query button and two export buttons. Under it sit a wrapping totals
 * label and two grids side by side, quantity on the left and amount on the right. The constructor
 * only lays out and wires the widgets. The handlers fill the dates, run the query and export.
 */
#include "sales/statistics/goods_analysis_page.h"

#include "platform/vcl/clock.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/optional_date_edit.h"
#include "platform/vcl/wrapping_label.h"
#include "sales/statistics/statistics_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

namespace {

OptionalDateEdit *optionalDateBox(const char *name, QWidget *parent)
{
    auto *box = named(new OptionalDateEdit(parent), name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Each box starts on today's date, but the period list can later empty it.
    box->setOptionalDate(vcl::Today());
    return box;
}

} // namespace

TGoodsAnalysisPage::TGoodsAnalysisPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet23"));
    bsSkinComboBox11 = StatisticsPeriodList("bsSkinComboBox11", true, this);
    bsSkinDateEdit10 = optionalDateBox("bsSkinDateEdit10", this);
    bsSkinDateEdit9 = optionalDateBox("bsSkinDateEdit9", this);
    bsSkinCheckRadioBox28 =
        named(new QCheckBox(QStringLiteral("不包含消单退款商品"), this), "bsSkinCheckRadioBox28");
    // Returned or cancelled goods are left out by default. The query reads this tick as
    // excludeReturned.
    bsSkinCheckRadioBox28->setChecked(true);
    bsSkinButton90 = vcl::button(QStringLiteral("查询"), "bsSkinButton90", this);
    bsSkinButton109 = vcl::button(QStringLiteral("按销量导出单据"), "bsSkinButton109", this);
    bsSkinButton110 = vcl::button(QStringLiteral("按销售额导出单据"), "bsSkinButton110", this);
    // Label76 wraps, so a long pair of totals does not widen the page.
    Label76 = named(new WrappingLabel(this), "Label76");
    bsSkinDBGrid17 = StatisticsGrid("bsSkinDBGrid17", this);
    bsSkinDBGrid16 = StatisticsGrid("bsSkinDBGrid16", this);

    // The filter row's order matches the query's reading: period, from-date, to-date, checkbox,
    // then the buttons.
    auto *filters = new QHBoxLayout;
    filters->addWidget(bsSkinComboBox11);
    AddCaption(*filters, QStringLiteral("从"), this);
    filters->addWidget(bsSkinDateEdit10);
    AddCaption(*filters, QStringLiteral("至"), this);
    filters->addWidget(bsSkinDateEdit9);
    filters->addWidget(bsSkinCheckRadioBox28);
    filters->addWidget(bsSkinButton90);
    filters->addWidget(bsSkinButton109);
    filters->addWidget(bsSkinButton110);
    filters->addStretch();
    auto *grids = new QHBoxLayout;
    grids->addWidget(bsSkinDBGrid17);
    grids->addWidget(bsSkinDBGrid16);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Label76);
    // Stretch 1 gives the two grids the spare height below the label.
    layout->addLayout(grids, 1);

    // activated fires only on the user's choice, not on setCurrentIndex, so setting the list from
    // code does not move the dates.
    connect(bsSkinComboBox11, &QComboBox::activated, this,
            &TGoodsAnalysisPage::bsSkinComboBox11Click);
    connect(bsSkinButton90, &QPushButton::clicked, this,
            &TGoodsAnalysisPage::bsSkinButton90Click);
    connect(bsSkinButton109, &QPushButton::clicked, this,
            &TGoodsAnalysisPage::bsSkinButton109Click);
    connect(bsSkinButton110, &QPushButton::clicked, this,
            &TGoodsAnalysisPage::bsSkinButton110Click);
}
