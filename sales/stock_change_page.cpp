/*
 * Provides the stock change query page and attaches it to the window's statistics page. The period
 * list sets the two dates through PeriodDays, and the chooser fills the goods field with a chosen
 * goods ID. The search opens the movements into the shared adospkcbd dataset, writes a count and
 * remaining-total label and shows seven named columns. AttachStockChangePage adds the page once,
 * creates the page control when it is missing, and hands the page to a statistics tab already
 * present.
 */
#include "sales/stock_change_page.h"

#include "core/main_window_services.h"
#include "data/database_error.h"
#include "data/stock_queries.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/wrapping_label.h"
#include "sales/goods_choosers.h"
#include "sales/statistics/statistics_tab.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using vcl::named;

namespace {

// The order matters here: PeriodDays reads index 0 as today, 1 as the week, 2 as the month and 3
// as the year.
const QStringList Periods{QStringLiteral("今天"), QStringLiteral("本周"), QStringLiteral("本月"),
                          QStringLiteral("今年")};

QDateEdit *dateField(const char *name, QWidget *parent)
{
    auto *field = named(new QDateEdit(vcl::Today(), parent), name);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setCalendarPopup(true);
    return field;
}

} // namespace

std::pair<QDate, QDate> PeriodDays(int period, const QDate &today)
{
    switch (period) {
    case 1: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) steps back 2 days,
        // and the week ends 6 days after Monday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case 2: {
        const QDate first(today.year(), today.month(), 1);
        // One month on from the first, less a day, is the month's last day, whatever the month's
        // length.
        return {first, first.addMonths(1).addDays(-1)};
    }
    case 3:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    // Index 0, and -1 from a list with no item, give today alone.
    default:
        return {today, today};
    }
}

TStockChangePage::TStockChangePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet28"));
    bsSkinComboBox15 = named(new QComboBox(this), "bsSkinComboBox15");
    bsSkinComboBox15->addItems(Periods);
    bsSkinDateEdit18 = dateField("bsSkinDateEdit18", this);
    bsSkinDateEdit17 = dateField("bsSkinDateEdit17", this);
    bsSkinEdit24 = named(new QLineEdit(this), "bsSkinEdit24");
    btnChooseGoods = vcl::button(QStringLiteral("..."), "btnChooseGoods", this);
    btnSearch = vcl::button(QStringLiteral("查询"), "btnSearch", this);
    lblResult = named(new WrappingLabel(this), "lblResult");
    bsSkinDBGrid27 = NewGrid(QStringLiteral("bsSkinDBGrid27"), this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(bsSkinComboBox15);
    filters->addWidget(lblResult);
    filters->addWidget(new QLabel(QStringLiteral("从"), this));
    filters->addWidget(bsSkinDateEdit18);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(bsSkinDateEdit17);
    filters->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    filters->addWidget(bsSkinEdit24);
    filters->addWidget(btnChooseGoods);
    filters->addWidget(btnSearch);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(bsSkinDBGrid27);

    // Only a change of index sets the dates, so until one happens both show today, which matches
    // the first item.
    connect(bsSkinComboBox15, &QComboBox::currentIndexChanged, this,
            &TStockChangePage::bsSkinComboBox15Change);
    connect(btnChooseGoods, &QPushButton::clicked, this, &TStockChangePage::btnChooseGoodsClick);
    connect(btnSearch, &QPushButton::clicked, this, &TStockChangePage::btnSearchClick);
}

void TStockChangePage::bsSkinComboBox15Change()
{
    const auto [from, to] = PeriodDays(bsSkinComboBox15->currentIndex(), vcl::Today());
    bsSkinDateEdit18->setDate(from);
    bsSkinDateEdit17->setDate(to);
}

void TStockChangePage::btnChooseGoodsClick()
{
    if (!dmSMS)
        return;
    try {
        dmSMS->spADOQuery.open(QStringLiteral("SELECT * FROM spxx"));
        // The unique_ptr deletes the dialog on every way out, returns and exceptions included.
        const auto chooser = std::make_unique<Tfchoosesp>(this);
        if (vcl::ShowModal(chooser.get()) != QDialog::Accepted)
            return;
        if (const std::optional<QSqlRecord> goods = chooser->chosenGoods())
            bsSkinEdit24->setText(goods->value(QStringLiteral("ID")).toString());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TStockChangePage::btnSearchClick()
{
    if (!dmSMS)
        return;
    TDataset &movements = dmSMS->adospkcbd;
    QString total;
    try {
        total = OpenStockChanges(movements, {bsSkinEdit24->text(), bsSkinDateEdit18->date(),
                                             bsSkinDateEdit17->date()});
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        // Returning here leaves the label and grid as they were.
        return;
    }
    // The caption uses the period list's text even when the dates were changed by hand.
    lblResult->setText(bsSkinComboBox15->currentText() + QStringLiteral("单据数：") +
                       QString::number(movements.recordCount()) + QStringLiteral("  剩余：") +
                       total);
    ShowGridColumnsInOrder(bsSkinDBGrid27, movements.model(),
                           {{QStringLiteral("spid"), QStringLiteral("商品编号")},
                            {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                            {QStringLiteral("sptype"), QStringLiteral("类型")},
                            {QStringLiteral("sl"), QStringLiteral("数量")},
                            {QStringLiteral("sptime"), QStringLiteral("日期")},
                            {QStringLiteral("czy"), QStringLiteral("操作员")},
                            {QStringLiteral("bz"), QStringLiteral("备注")}});
    // Row 0 is made current even for an empty result; the grid selects it only when it exists.
    movements.setCurrentRow(0);
    if (movements.recordCount() > 0)
        bsSkinDBGrid27->selectRow(0);
}

void AttachStockChangePage(QWidget &statisticsPage)
{
    // Attaching a second time adds nothing.
    if (statisticsPage.findChild<TStockChangePage *>())
        return;
    auto *control = statisticsPage.findChild<QTabWidget *>(QStringLiteral("bsSkinPageControl2"));
    if (!control) {
        control = named(new QTabWidget(&statisticsPage), "bsSkinPageControl2");
        // A page without a layout gets the control only as a child, with no place in a layout.
        if (QLayout *layout = statisticsPage.layout())
            layout->addWidget(control);
    }
    auto *page = new TStockChangePage(control);
    control->addTab(page, QStringLiteral("商品库存变动查询"));
    // A tab built before the page takes it in now; one built after finds it itself.
    if (auto *tab = statisticsPage.findChild<TStatisticsTab *>())
        tab->adoptStockChangePage(*page);
}
