/*
 * Builds the two monthly chart pages. The shared base lays out a toolbar (caption, refresh button,
 * chart-kind list, save button) above the chart view and gives each widget the object name passed
 * in. The subclasses set the chart title and connect refresh and save to their own handlers. The
 * year list is not made here: adoptYearList moves an existing combo box into the toolbar, and
 * chosenYear reads it.
 */
#include "sales/statistics/chart_pages.h"

#include "platform/vcl/clock.h"
#include "platform/vcl/named_widget.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vcl::named;

TMonthlyChartPage::TMonthlyChartPage(const char *pageName, const char *chartName,
                                     const char *refreshName, const char *kindName,
                                     const char *saveName, const QString &saveCaption,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(pageName));
    m_toolBar = new QWidget(this);
    refreshButton = vcl::button(QStringLiteral("刷新"), refreshName, m_toolBar);
    chartKind = named(new QComboBox(m_toolBar), kindName);
    chartKind->addItem(QStringLiteral("柱状图"));
    // Only a bar chart is offered, so the kind list holds one item and stays disabled.
    chartKind->setEnabled(false);
    saveButton = vcl::button(saveCaption, saveName, m_toolBar);
    chartView = named(new QChartView(this), chartName);
    chartView->setRenderHint(QPainter::Antialiasing);

    // This QHBoxLayout is the toolbar's layout; adoptYearList later casts m_toolBar->layout() back
    // to it.
    auto *tools = new QHBoxLayout(m_toolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(new QLabel(QStringLiteral("年份选择"), m_toolBar));
    tools->addWidget(refreshButton);
    tools->addWidget(chartKind);
    tools->addWidget(saveButton);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    // Stretch 1 gives the chart view all the spare height under the toolbar.
    layout->addWidget(chartView, 1);
}

void TMonthlyChartPage::adoptYearList(QComboBox *list)
{
    // The list is stored even when null, so chosenYear then falls back to the current year.
    yearList = list;
    if (!list)
        return;
    list->setParent(m_toolBar);
    // Index 1 places the list just after the "年份选择" caption and before the refresh button.
    static_cast<QHBoxLayout *>(m_toolBar->layout())->insertWidget(1, list);
    // A widget given a new parent is hidden until shown, so it must be shown here.
    list->show();
}

int TMonthlyChartPage::chosenYear() const
{
    bool isNumber = false;
    // Surrounding spaces are trimmed before parsing. An empty or non-numeric text, or no list at
    // all, leaves isNumber false.
    const int year = yearList ? yearList->currentText().trimmed().toInt(&isNumber) : 0;
    return isNumber ? year : vcl::Today().year();
}

TSalesChartPage::TSalesChartPage(QWidget *parent)
    : TMonthlyChartPage("bsSkinTabSheet21", "Chart2", "bsSkinButton88", "bsSkinComboBox8",
                        "bsSkinButton93", QStringLiteral("保存商品统计"), parent)
{
    // The title goes on the view's own chart, which drawChart later clears and redraws in place.
    chartView->chart()->setTitle(QStringLiteral("商品销售按月统计"));
    // Only refresh and save are connected here, and the chart-kind list has no handler.
    connect(refreshButton, &QPushButton::clicked, this, &TSalesChartPage::bsSkinButton88Click);
    connect(saveButton, &QPushButton::clicked, this, &TSalesChartPage::bsSkinButton93Click);
}


TRechargeChartPage::TRechargeChartPage(QWidget *parent)
    : TMonthlyChartPage("bsSkinTabSheet22", "Chart3", "bsSkinButton89", "bsSkinComboBox9",
                        "bsSkinButton94", QStringLiteral("保存统计"), parent)
{
    chartView->chart()->setTitle(QStringLiteral("会员充值统计"));
    connect(refreshButton, &QPushButton::clicked, this,
            &TRechargeChartPage::bsSkinButton89Click);
    connect(saveButton, &QPushButton::clicked, this, &TRechargeChartPage::bsSkinButton94Click);
}
