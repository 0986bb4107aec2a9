/*
 * Builds the points page: one filter row above a single grid. The filter row holds two dates, a
 * member field with a narrow "..." chooser button, a second text field and the query button. The
 * constructor first creates and names every widget, then lays them out, then connects the two
 * buttons and the grid's double click to the page's own handlers. Those handlers read the dates
 * and texts straight from these widgets.
 */
#include "sales/statistics/points_page.h"

#include "platform/vcl/named_widget.h"
#include "sales/statistics/statistics_widgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

TPointsPage::TPointsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet12"));
    bsSkinDateEdit6 = StatisticsDateBox("bsSkinDateEdit6", this);
    bsSkinDateEdit5 = StatisticsDateBox("bsSkinDateEdit5", this);
    bsSkinEdit7 = named(new QLineEdit(this), "bsSkinEdit7");
    bsSkinButton85 = vcl::button(QStringLiteral("..."), "bsSkinButton85", this);
    // Keeps the chooser button narrow beside the member field it fills.
    bsSkinButton85->setFixedWidth(32);
    bsSkinEdit9 = named(new QLineEdit(this), "bsSkinEdit9");
    bsSkinButton84 = vcl::button(QStringLiteral("查询"), "bsSkinButton84", this);
    bsSkinDBGrid10 = StatisticsGrid("bsSkinDBGrid10", this);

    auto *filters = new QHBoxLayout;
    AddCaption(*filters, QStringLiteral("从"), this);
    filters->addWidget(bsSkinDateEdit6);
    AddCaption(*filters, QStringLiteral("至"), this);
    filters->addWidget(bsSkinDateEdit5);
    AddCaption(*filters, QStringLiteral("会员选择："), this);
    filters->addWidget(bsSkinEdit7);
    filters->addWidget(bsSkinButton85);
    filters->addWidget(bsSkinEdit9);
    filters->addWidget(bsSkinButton84);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    // Stretch factor 1 gives the grid all spare height, so the filter row keeps its natural
    // height.
    layout->addWidget(bsSkinDBGrid10, 1);

    // The chooser fills bsSkinEdit7, and the query reads both text fields.
    connect(bsSkinButton85, &QPushButton::clicked, this, &TPointsPage::bsSkinButton85Click);
    connect(bsSkinButton84, &QPushButton::clicked, this, &TPointsPage::bsSkinButton84Click);
    connect(bsSkinDBGrid10, &QTableView::doubleClicked, this,
            &TPointsPage::bsSkinDBGrid10DblClick);
}
