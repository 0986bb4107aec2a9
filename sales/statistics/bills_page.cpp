/*
 * Builds the bills statistics page: period and member filters, a command bar, two grids in a
 * vertical splitter with their right-click menus, and a hint label. It then connects the controls
 * to the page's handlers. Releasing the mouse over the bill grid and moving its current row both
 * refresh the line grid. attachConsumptionCommands runs last to add the remaining commands.
 */
#include "sales/statistics/bills_page.h"

#include "platform/vcl/named_widget.h"
#include "platform/vcl/wrapping_label.h"
#include "platform/vcl/wrapping_row_layout.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

namespace {

// The object name lets the action be found with findChild, like the named widgets.
QAction *menuItem(QMenu &menu, const QString &caption, const char *name)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void popUpOnRightClick(QTableView *grid, QMenu *menu)
{
    // CustomContextMenu makes the grid emit customContextMenuRequested instead of showing a
    // default menu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &position) {
                         // The position arrives in viewport coordinates, so it is mapped from the
                         // viewport, not from the grid itself, before the menu pops up.
                         menu->popup(grid->viewport()->mapToGlobal(position));
                     });
}

} // namespace

TBillsPage::TBillsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet9"));
    bsSkinComboBox5 = StatisticsPeriodList("bsSkinComboBox5", false, this);
    bsSkinDateEdit4 = StatisticsDateBox("bsSkinDateEdit4", this);
    bsSkinDateEdit3 = StatisticsDateBox("bsSkinDateEdit3", this);
    bsSkinEdit5 = named(new QLineEdit(this), "bsSkinEdit5");
    bsSkinButton82 = vcl::button(QStringLiteral("..."), "bsSkinButton82", this);
    // The lookup button stays narrow beside the member box.
    bsSkinButton82->setFixedWidth(32);
    bsSkinEdit10 = named(new QLineEdit(this), "bsSkinEdit10");
    bsSkinButton81 = vcl::button(QStringLiteral("查询"), "bsSkinButton81", this);
    Label30 = named(new WrappingLabel(this), "Label30");
    Label87 = named(new QLabel(QStringLiteral(
                                   "小提示：右键菜单，查看会员会员，查看商品信息          "
                                   "             小提示：双击查看备注               "
                                   "【点击标题排序：例如，消费金额】      【右键补打小票】"),
                               this),
                    "Label87");

    // The command buttons sit on their own widget so that the wrapping bar can place them as one
    // block.
    commandBar = new QWidget(this);
    bsSkinButton137 = vcl::button(QStringLiteral("消单退款"), "bsSkinButton137", commandBar);
    bsSkinButton91 = vcl::button(QStringLiteral("小票补打"), "bsSkinButton91", commandBar);
    bsSkinButton16 = vcl::button(QStringLiteral("查欠款单"), "bsSkinButton16", commandBar);
    bsSkinButton162 = vcl::button(QStringLiteral("欠款单收款"), "bsSkinButton162", commandBar);
    bsSkinMenuButton12 = vcl::button(QStringLiteral("消费统计"), "bsSkinMenuButton12", commandBar);
    bsSkinPopupMenu10 = named(new QMenu(this), "bsSkinPopupMenu10");
    // The menu stays empty here; attachConsumptionCommands adds its items once the page is built.
    bsSkinMenuButton12->setMenu(bsSkinPopupMenu10);
    // With zero margins, the buttons wrap inside the bar without extra space around them.
    auto *commands = new WrappingRowLayout(commandBar);
    commands->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *command :
         {bsSkinButton137, bsSkinButton91, bsSkinButton16, bsSkinButton162, bsSkinMenuButton12})
        commands->addWidget(command);

    bsSkinDBGrid6 = StatisticsGrid("bsSkinDBGrid6", this);
    bsSkinDBGrid7 = StatisticsGrid("bsSkinDBGrid7", this);
    bsSkinPopupMenu9 = named(new QMenu(this), "bsSkinPopupMenu9");
    MenuItem36 = menuItem(*bsSkinPopupMenu9, QStringLiteral("查找会员"), "MenuItem36");
    N111 = menuItem(*bsSkinPopupMenu9, QStringLiteral("查看会员"), "N111");
    bsSkinPopupMenu9->addSeparator();
    reprintMenuItem = menuItem(*bsSkinPopupMenu9, QStringLiteral("小票补打"), "reprintMenuItem");
    bsSkinPopupMenu8 = named(new QMenu(this), "bsSkinPopupMenu8");
    N109 = menuItem(*bsSkinPopupMenu8, QStringLiteral("查找商品"), "N109");
    N110 = menuItem(*bsSkinPopupMenu8, QStringLiteral("查看商品"), "N110");
    // Each grid gets its own menu: the member commands on the bill grid, the goods commands on the
    // line grid.
    popUpOnRightClick(bsSkinDBGrid6, bsSkinPopupMenu9);
    popUpOnRightClick(bsSkinDBGrid7, bsSkinPopupMenu8);

    // The filters, then the commands beside them or on a row of their own on a narrow screen.
    QHBoxLayout *filters = NewFieldsTogether(this);
    filters->addWidget(bsSkinComboBox5);
    AddCaption(*filters, QStringLiteral("从"), this);
    filters->addWidget(bsSkinDateEdit4);
    AddCaption(*filters, QStringLiteral("至"), this);
    filters->addWidget(bsSkinDateEdit3);
    AddCaption(*filters, QStringLiteral("会员选择："), this);
    filters->addWidget(bsSkinEdit5);
    filters->addWidget(bsSkinButton82);
    filters->addWidget(bsSkinEdit10);
    filters->addWidget(bsSkinButton81);
    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(bsSkinDBGrid6);
    grids->addWidget(bsSkinDBGrid7);
    // With stretch factors 3 and 1, the bill grid gets three parts of the height for each part the
    // line grid gets.
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    // The widget that holds the filter layout goes into one wrapping bar together with the command
    // bar.
    layout->addWidget(NewWrappingBar({filters->parentWidget(), commandBar}, this));
    layout->addWidget(Label30);
    // Only the splitter stretches; both labels keep their natural height.
    layout->addWidget(grids, 1);
    layout->addWidget(Label87);

    // activated fires only on the user's choice, so setting the index from code does not reset the
    // dates.
    connect(bsSkinComboBox5, &QComboBox::activated, this, &TBillsPage::bsSkinComboBox5Click);
    connect(bsSkinButton82, &QPushButton::clicked, this, &TBillsPage::bsSkinButton82Click);
    connect(bsSkinButton81, &QPushButton::clicked, this, &TBillsPage::bsSkinButton81Click);
    // The header's sectionClicked passes the clicked column index on to the title handler.
    connect(bsSkinDBGrid6->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TBillsPage::bsSkinDBGrid6TitleClick);
    connect(bsSkinButton137, &QPushButton::clicked, this, &TBillsPage::bsSkinButton137Click);
    connect(MenuItem36, &QAction::triggered, this, &TBillsPage::MenuItem36Click);
    connect(N111, &QAction::triggered, this, &TBillsPage::N111Click);
    connect(N109, &QAction::triggered, this, &TBillsPage::N109Click);
    connect(N110, &QAction::triggered, this, &TBillsPage::N110Click);
    connect(bsSkinButton91, &QPushButton::clicked, this, &TBillsPage::bsSkinButton91Click);
    // The button and the bill menu's reprint item run the same handler.
    connect(reprintMenuItem, &QAction::triggered, this, &TBillsPage::bsSkinButton91Click);
    connect(bsSkinDBGrid6, &QTableView::doubleClicked, this, &TBillsPage::bsSkinDBGrid6DblClick);
    connect(bsSkinDBGrid7, &QTableView::doubleClicked, this, &TBillsPage::bsSkinDBGrid7DblClick);
    // A mouse-up reloads the current bill's lines. FollowCurrentRowWithDetails also refreshes them
    // whenever the highlighted row moves, including by keyboard.
    attachBillLinesMouseUp(bsSkinDBGrid6);
    FollowCurrentRowWithDetails(bsSkinDBGrid6, [this] { showHighlightedBillLines(); });
    // Runs last, after the menu button, its menu and the bill grid exist, because it fills that
    // menu and colours that grid.
    attachConsumptionCommands();
}
