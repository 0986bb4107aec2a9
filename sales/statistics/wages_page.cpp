/*
 * Builds the wages page. The filter row holds the period list, the from and to dates, the employee
 * box with its chooser, the unpaid check box and the query and export buttons. Below it come the
 * summary label and then the rows and totals grids side by side. Only the constructor is here; the
 * handlers it connects do the work.
 */
#include "sales/statistics/wages_page.h"

#include "platform/vcl/named_widget.h"
#include "platform/vcl/wrapping_label.h"
#include "sales/statistics/statistics_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

TWagesPage::TWagesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet25"));
    // Without "无" the period list starts on "今天", and both dates start on today, which matches it.
    bsSkinComboBox13 = StatisticsPeriodList("bsSkinComboBox13", false, this);
    bsSkinDateEdit14 = StatisticsDateBox("bsSkinDateEdit14", this);
    bsSkinDateEdit13 = StatisticsDateBox("bsSkinDateEdit13", this);
    bsSkinEdit12 = named(new QLineEdit(this), "bsSkinEdit12");
    chooseEmployeeButton = vcl::button(QStringLiteral("..."), "chooseEmployeeButton", this);
    chooseEmployeeButton->setFixedWidth(32);
    withoutUnpaidBox = named(new QCheckBox(QStringLiteral("不包含欠款"), this), "withoutUnpaidBox");
    bsSkinButton140 = vcl::button(QStringLiteral("查询"), "bsSkinButton140", this);
    exportWagesButton = vcl::button(QStringLiteral("导出员工工资"), "exportWagesButton", this);
    Label74 = named(new WrappingLabel(this), "Label74");
    bsSkinDBGrid21 = StatisticsGrid("bsSkinDBGrid21", this);
    bsSkinDBGrid26 = StatisticsGrid("bsSkinDBGrid26", this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(bsSkinComboBox13);
    AddCaption(*filters, QStringLiteral("从"), this);
    filters->addWidget(bsSkinDateEdit14);
    AddCaption(*filters, QStringLiteral("至"), this);
    filters->addWidget(bsSkinDateEdit13);
    AddCaption(*filters, QStringLiteral("员工选择："), this);
    filters->addWidget(bsSkinEdit12);
    filters->addWidget(chooseEmployeeButton);
    filters->addWidget(withoutUnpaidBox);
    filters->addWidget(bsSkinButton140);
    filters->addWidget(exportWagesButton);
    filters->addStretch();
    auto *grids = new QSplitter(Qt::Horizontal, this);
    grids->addWidget(bsSkinDBGrid21);
    grids->addWidget(bsSkinDBGrid26);
    // Extra width is shared 3:2 between the rows grid and the totals grid.
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Label74);
    // Stretch 1 gives the grids all spare height, while the filter row and label keep their
    // natural size.
    layout->addWidget(grids, 1);

    // activated fires on each choice the user makes, even of the item already shown, but not on
    // setCurrentIndex from code.
    connect(bsSkinComboBox13, &QComboBox::activated, this, &TWagesPage::bsSkinComboBox13Click);
    connect(chooseEmployeeButton, &QPushButton::clicked, this,
            &TWagesPage::chooseEmployeeClick);
    connect(bsSkinButton140, &QPushButton::clicked, this, &TWagesPage::bsSkinButton140Click);
    connect(exportWagesButton, &QPushButton::clicked, this, &TWagesPage::exportWagesClick);
}
