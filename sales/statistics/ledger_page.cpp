/*
 * Builds the card-ledger page. A filter row holds the period list, two date boxes, a member box
 * with its "..." chooser, a free-text box, and the query and export buttons. Under it sit a hint
 * label, a wrapping summary label and the ledger grid. The constructor wires the period list,
 * chooser, query, double-click, column-title click and export to the handlers in the command file.
 */
#include "sales/statistics/ledger_page.h"

#include "platform/vcl/named_widget.h"
#include "platform/vcl/wrapping_label.h"
#include "sales/statistics/statistics_widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

TLedgerPage::TLedgerPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet13"));
    bsSkinComboBox6 = StatisticsPeriodList("bsSkinComboBox6", false, this);
    bsSkinDateEdit8 = StatisticsDateBox("bsSkinDateEdit8", this);
    bsSkinDateEdit7 = StatisticsDateBox("bsSkinDateEdit7", this);
    bsSkinEdit8 = named(new QLineEdit(this), "bsSkinEdit8");
    bsSkinButton87 = vcl::button(QStringLiteral("..."), "bsSkinButton87", this);
    // The chooser button is kept narrow beside the member box.
    bsSkinButton87->setFixedWidth(32);
    bsSkinEdit3 = named(new QLineEdit(this), "bsSkinEdit3");
    // bsSkinEdit3's text goes to the ledger query after the member box, and this hint speaks of
    // remark or recharge-method search.
    Label35 = named(new QLabel(QStringLiteral("可以在此输入，备注/充值方式进行查询。   "
                                              "例如：【自动】,【计次卡】"),
                               this),
                    "Label35");
    bsSkinButton86 = vcl::button(QStringLiteral("查询"), "bsSkinButton86", this);
    bsSkinButton92 = vcl::button(QStringLiteral("导出当前单据"), "bsSkinButton92", this);
    // Label31 receives the recharge summary after each query.
    Label31 = named(new WrappingLabel(this), "Label31");
    bsSkinDBGrid11 = StatisticsGrid("bsSkinDBGrid11", this);

    // Filters come first, then the hint, the summary and the grid, which takes the spare height.
    auto *filters = new QHBoxLayout;
    filters->addWidget(bsSkinComboBox6);
    AddCaption(*filters, QStringLiteral("从"), this);
    filters->addWidget(bsSkinDateEdit8);
    AddCaption(*filters, QStringLiteral("至"), this);
    filters->addWidget(bsSkinDateEdit7);
    AddCaption(*filters, QStringLiteral("会员选择："), this);
    filters->addWidget(bsSkinEdit8);
    filters->addWidget(bsSkinButton87);
    filters->addWidget(bsSkinEdit3);
    filters->addWidget(bsSkinButton86);
    filters->addWidget(bsSkinButton92);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Label35);
    layout->addWidget(Label31);
    layout->addWidget(bsSkinDBGrid11, 1);

    // activated fires on the user's choice only, so the dates move only when an item is picked.
    connect(bsSkinComboBox6, &QComboBox::activated, this, &TLedgerPage::bsSkinComboBox6Click);
    connect(bsSkinButton87, &QPushButton::clicked, this, &TLedgerPage::bsSkinButton87Click);
    connect(bsSkinButton86, &QPushButton::clicked, this, &TLedgerPage::bsSkinButton86Click);
    // A double-click shows the remark of the row under the cursor.
    connect(bsSkinDBGrid11, &QTableView::doubleClicked, this,
            &TLedgerPage::bsSkinDBGrid11DblClick);
    // A click on any column title passes that section's index to the reordering handler.
    connect(bsSkinDBGrid11->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TLedgerPage::bsSkinDBGrid11TitleClick);
    connect(bsSkinButton92, &QPushButton::clicked, this, &TLedgerPage::bsSkinButton92Click);
}
