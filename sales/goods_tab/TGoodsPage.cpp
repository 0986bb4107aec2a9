/*
 * Builds the goods tab inside the given page and supplies the helpers its handlers share. The
 * constructor adds a content widget with a horizontal layout to the page. Its left column holds
 * the group tree and the group buttons; its right column holds the search row, two command rows
 * and the goods grid. The constructor then builds the context menus and wires every signal, in
 * that order, because the menus and connections need the widgets to exist. The grid shows the
 * shared dataset spADOQuery through a NumberedColumnsModel that puts a "序号" column before
 * GoodsGridColumns, and the row, selection and ID helpers all read that same dataset.
 */
#include "sales/goods_tab/TGoodsPage.h"

#include "core/main_window_state.h"
#include "customers/member_list_commands.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "data/tree_roles.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"
#include "sales/purchases/TspjthForm.h"
#include "sales/purchases/Tsppljh.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The list is built once, on the first call, into a function-local static, and later calls return
// the same vector; the pair array is read only during that first build. Field names are taken as
// Latin-1, captions as UTF-16.
const std::vector<NumberedColumnsModel::Column> &GoodsGridColumns()
{
    const std::pair<const char *, const char16_t *> columns[] = {
        {"lidtext", u"所在分组"}, {"sbh", u"商品编号"},   {"spmc", u"商品名称"},
        {"txm", u"条形码"},       {"spys", u"颜色"},       {"spcm", u"尺码"},
        {"jm", u"简码"},          {"sl", u"库存数"},       {"spzk", u"商品折扣"},
        {"spdw", u"单位"},        {"sgg", u"规格"},        {"dj", u"售价"},
        {"jhdj", u"进货价"},      {"zdkc", u"最低库存"},   {"zgkc", u"最高库存"},
        {"zdzk", u"最低折扣"},    {"spmm", u"商品说明"},   {"cx", u"促销商品"},
        {"createtime", u"创建时间"},
    };
    static const std::vector<NumberedColumnsModel::Column> result = [&] {
        std::vector<NumberedColumnsModel::Column> list;
        for (const auto &[field, caption] : columns)
            list.push_back({QLatin1String(field), QString::fromUtf16(caption)});
        return list;
    }();
    return result;
}

namespace {

// Adds the action to the menu, gives it the object name and returns it so a member can keep it.
QAction *addAction(QMenu &menu, const QString &caption, const char *name)
{
    return vcl::named(menu.addAction(caption), name);
}

// The button's parent is the page widget. Its minimum width is the caption's pixel width plus 24,
// so a caption 112 pixels wide gets at least 136.
QPushButton *addButton(QWidget &parent, QBoxLayout &row, const QString &caption, const char *name)
{
    QPushButton *button = vcl::addButton(row, caption, name, &parent);
    // The skins pad the buttons: the long captions keep their room.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
    return button;
}

} // namespace

// As a QObject child of the page it is destroyed with the page; the object name set below is what
// GoodsPageOf looks up.
TGoodsPage::TGoodsPage(QWidget &window, QWidget &page) : QObject(&page), m_window(window)
{
    setObjectName(QStringLiteral("GoodsPage"));
    auto *content = new QWidget(&page);
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tree column is added before the list column, so the tree sits on the left. Both builders
    // cast the content widget's layout to QBoxLayout, which holds because it was just given a
    // QHBoxLayout.
    buildTree(*content);
    buildList(*content);
    // Without a page layout, the content widget stays a plain child of the page and is not laid
    // out.
    if (page.layout())
        page.layout()->addWidget(content);
    // The menus come after both builders because they are parented to the tree, the grid and the
    // statistics button; the wiring comes last because it connects to all of them.
    buildMenus();
    connectCommands();
}

void TGoodsPage::buildTree(QWidget &holder)
{
    // The left column is the tree, stretched to take the height, above a row of the three group
    // buttons.
    auto *column = new QVBoxLayout;
    pmspType = vcl::named(new QTreeWidget(&holder), "pmspType");
    pmspType->setHeaderHidden(true);
    // The width is capped at 220 pixels so the list gets the rest. Items are not edited in place;
    // renames go through the rename commands.
    pmspType->setMaximumWidth(220);
    pmspType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(pmspType, 1);
    auto *buttons = new QHBoxLayout;
    bsSkinButton40 = addButton(holder, *buttons, QStringLiteral("增加"), "bsSkinButton40");
    bsSkinButton41 = addButton(holder, *buttons, QStringLiteral("修改"), "bsSkinButton41");
    bsSkinButton42 = addButton(holder, *buttons, QStringLiteral("删除"), "bsSkinButton42");
    // Groups are deleted from the tree's menu only.
    bsSkinButton42->setEnabled(false);
    bsSkinButton42->hide();
    column->addLayout(buttons);
    static_cast<QBoxLayout *>(holder.layout())->addLayout(column);
}

void TGoodsPage::buildList(QWidget &holder)
{
    // The right column, top to bottom: the search row with the count labels, the goods commands,
    // the stock commands, and the grid, which takes the remaining height.
    auto *column = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找："), &holder));
    bsSkinEdit6 = vcl::named(new QLineEdit(&holder), "bsSkinEdit6");
    bsSkinEdit6->setMaximumWidth(220);
    searchRow->addWidget(bsSkinEdit6);
    bsSkinButton47 = addButton(holder, *searchRow, QStringLiteral("查找"), "bsSkinButton47");
    // showGoodsCount writes the goods count into Label22; Label23 is a fixed hint that a click on
    // a title sorts.
    Label22 = vcl::named(new QLabel(&holder), "Label22");
    Label18 = vcl::named(new QLabel(&holder), "Label18");
    Label23 = vcl::named(new QLabel(QStringLiteral("点标题排序"), &holder), "Label23");
    searchRow->addSpacing(12);
    searchRow->addWidget(Label22);
    searchRow->addWidget(Label18);
    searchRow->addStretch();
    searchRow->addWidget(Label23);
    column->addLayout(searchRow);

    auto *goodsRow = new QHBoxLayout;
    bsSkinButton43 = addButton(holder, *goodsRow, QStringLiteral("增加商品"), "bsSkinButton43");
    bsSkinButton44 = addButton(holder, *goodsRow, QStringLiteral("修改商品"), "bsSkinButton44");
    bsSkinButton45 = addButton(holder, *goodsRow, QStringLiteral("删除商品"), "bsSkinButton45");
    bsSkinButton49 = addButton(holder, *goodsRow, QStringLiteral("移动商品到.."), "bsSkinButton49");
    bsSkinButton50 = addButton(holder, *goodsRow, QStringLiteral("全选"), "bsSkinButton50");
    bsSkinButton51 = addButton(holder, *goodsRow, QStringLiteral("反选"), "bsSkinButton51");
    bsSkinMenuSpeedButton1 = vcl::named(new QToolButton(&holder), "bsSkinMenuSpeedButton1");
    bsSkinMenuSpeedButton1->setText(QStringLiteral("商品统计"));
    // InstantPopup opens the statistics menu on any click of the button, which has no action of
    // its own.
    bsSkinMenuSpeedButton1->setPopupMode(QToolButton::InstantPopup);
    goodsRow->addWidget(bsSkinMenuSpeedButton1);
    goodsRow->addStretch();
    column->addLayout(goodsRow);

    auto *stockRow = new QHBoxLayout;
    bsSkinButton52 = addButton(holder, *stockRow, QStringLiteral("商品进货"), "bsSkinButton52");
    bsSkinButton53 =
        addButton(holder, *stockRow, QStringLiteral("商品退货给供应商"), "bsSkinButton53");
    bsSkinButton55 = addButton(holder, *stockRow, QStringLiteral("库存盘点"), "bsSkinButton55");
    bsSkinButton56 = addButton(holder, *stockRow, QStringLiteral("文本导入"), "bsSkinButton56");
    bsSkinButton57 = addButton(holder, *stockRow, QStringLiteral("Excel导入"), "bsSkinButton57");
    bsSkinButton59 =
        addButton(holder, *stockRow, QStringLiteral("商品兑换管理"), "bsSkinButton59");
    stockRow->addStretch();
    column->addLayout(stockRow);

    bsSkinDBGrid3 = NewGrid(QStringLiteral("bsSkinDBGrid3"), &holder);
    // Several rows may be selected; chosenRows hands them to delete and move.
    AllowSelectingManyRows(*bsSkinDBGrid3);
    bsSkinDBGrid3->horizontalHeader()->setSectionsClickable(true);
    // Mouse releases on the viewport reach eventFilter, which passes them on to
    // bsSkinDBGrid3MouseUp.
    bsSkinDBGrid3->viewport()->installEventFilter(this);
    // Without the data module no model is set and m_columns stays null; connectCommands and
    // bsSkinDBGrid3DrawColumnCell check for that.
    if (dmSMS) {
        m_columns = new NumberedColumnsModel(dmSMS->spADOQuery.model(), QStringLiteral("序号"),
                                             GoodsGridColumns(), bsSkinDBGrid3);
        bsSkinDBGrid3->setModel(m_columns);
        FitGridColumns(*bsSkinDBGrid3);
    }
    column->addWidget(bsSkinDBGrid3, 1);
    // Stretch 1 gives the list column all the width the capped tree leaves.
    static_cast<QBoxLayout *>(holder.layout())->addLayout(column, 1);
}

void TGoodsPage::buildMenus()
{
    // There are three menus: the tree's, the grid's and the statistics button's. Each menu is
    // parented to the widget that shows it, so it is deleted with that widget.
    spbsSkinPopupMenu1 = vcl::named(new QMenu(pmspType), "spbsSkinPopupMenu1");
    N20 = addAction(*spbsSkinPopupMenu1, QStringLiteral("增加商品"), "N20");
    spbsSkinPopupMenu1->addSeparator();
    N21 = addAction(*spbsSkinPopupMenu1, QStringLiteral("增加子组"), "N21");
    N22 = addAction(*spbsSkinPopupMenu1, QStringLiteral("增加同级组"), "N22");
    N23 = addAction(*spbsSkinPopupMenu1, QStringLiteral("重命名"), "N23");
    N24 = addAction(*spbsSkinPopupMenu1, QStringLiteral("删除组"), "N24");
    spbsSkinPopupMenu1->addSeparator();
    N25 = addAction(*spbsSkinPopupMenu1, QStringLiteral("文本导入商品"), "N25");
    N26 = addAction(*spbsSkinPopupMenu1, QStringLiteral("Excel导入商品"), "N26");
    pmspType->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pmspType, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { spbsSkinPopupMenu1->popup(pmspType->mapToGlobal(at)); });

    spxxPopupMenu1 = vcl::named(new QMenu(bsSkinDBGrid3), "spxxPopupMenu1");
    N60 = addAction(*spxxPopupMenu1, QStringLiteral("增加商品"), "N60");
    N63 = addAction(*spxxPopupMenu1, QStringLiteral("修改商品"), "N63");
    N64 = addAction(*spxxPopupMenu1, QStringLiteral("删除商品"), "N64");
    N64->setShortcut(QKeySequence(Qt::Key_Delete));
    N65 = addAction(*spxxPopupMenu1, QStringLiteral("移动商品到..."), "N65");
    spxxPopupMenu1->addSeparator();
    N66 = addAction(*spxxPopupMenu1, QStringLiteral("商品进退货"), "N66");
    N67 = addAction(*spxxPopupMenu1, QStringLiteral("增加到商品兑换"), "N67");
    N68 = addAction(*spxxPopupMenu1, QStringLiteral("查看会员备注"), "N68");
    spxxPopupMenu1->addSeparator();
    N69 = addAction(*spxxPopupMenu1, QStringLiteral("全选"), "N69");
    N69->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The shortcuts work while the grid has the focus.
    for (QAction *action : {N64, N69}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the actions to the grid lets Delete and Ctrl+A fire while the menu itself is
        // closed.
        bsSkinDBGrid3->addAction(action);
    }
    bsSkinDBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped to
    // global from the viewport.
    connect(bsSkinDBGrid3, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        spxxPopupMenu1->popup(bsSkinDBGrid3->viewport()->mapToGlobal(at));
    });

    statisticsMenu = vcl::named(new QMenu(bsSkinMenuSpeedButton1), "bsSkinPopupMenu5");
    N70 = addAction(*statisticsMenu, QStringLiteral("商品库存查看"), "N70");
    N71 = addAction(*statisticsMenu, QStringLiteral("导出商品库存"), "N71");
    N72 = addAction(*statisticsMenu, QStringLiteral("导出商品库存到文本"), "N72");
    statisticsMenu->addSeparator();
    N74 = addAction(*statisticsMenu, QStringLiteral("按商品编号排序"), "N74");
    N75 = addAction(*statisticsMenu, QStringLiteral("按条形码排序"), "N75");
    N76 = addAction(*statisticsMenu, QStringLiteral("按库存数排序"), "N76");
    N77 = addAction(*statisticsMenu, QStringLiteral("按商品序号排序"), "N77");
    for (QAction *sort : {N74, N75, N76, N77})
        sort->setCheckable(true);
    bsSkinMenuSpeedButton1->setMenu(statisticsMenu);
}

// Several triggers share one handler. Button 50 and Ctrl+A select all, and button 43 with both
// menus' "增加商品" adds goods. Button 44, N63 and a double click change the current goods, and button
// 45 and N64 (Delete) delete. Button 49 and N65 move, and buttons 56 and 57 import, as do N25 and
// N26.
void TGoodsPage::connectCommands()
{
    using Self = TGoodsPage;
    connect(pmspType, &QTreeWidget::itemClicked, this, &Self::pmspTypeClick);
    connect(bsSkinButton47, &QPushButton::clicked, this, &Self::bsSkinButton47Click);
    connect(bsSkinEdit6, &QLineEdit::returnPressed, this, &Self::bsSkinEdit6KeyPress);
    connect(bsSkinButton50, &QPushButton::clicked, this, &Self::bsSkinButton50Click);
    connect(N69, &QAction::triggered, this, &Self::bsSkinButton50Click);
    connect(bsSkinButton51, &QPushButton::clicked, this, &Self::bsSkinButton51Click);
    connect(bsSkinDBGrid3->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Self::bsSkinDBGrid3TitleClick);
    // Each model reset applies the purchase-price hiding to the grid again.
    if (m_columns)
        connect(m_columns, &QAbstractItemModel::modelReset, this,
                &Self::bsSkinDBGrid3DrawColumnCell);

    for (QAction *add : {N20, N60})
        connect(add, &QAction::triggered, this, &Self::bsSkinButton43Click);
    connect(bsSkinButton43, &QPushButton::clicked, this, &Self::bsSkinButton43Click);
    connect(bsSkinButton44, &QPushButton::clicked, this, &Self::bsSkinButton44Click);
    connect(N63, &QAction::triggered, this, &Self::bsSkinButton44Click);
    connect(bsSkinDBGrid3, &QAbstractItemView::doubleClicked, this, &Self::bsSkinButton44Click);
    connect(bsSkinButton45, &QPushButton::clicked, this, &Self::bsSkinButton45Click);
    connect(N64, &QAction::triggered, this, &Self::bsSkinButton45Click);
    connect(bsSkinButton49, &QPushButton::clicked, this, &Self::bsSkinButton49Click);
    // The purchase windows are made without owner.
    connect(bsSkinButton52, &QPushButton::clicked, this, [] { bsSkinButton113Click(); });
    // Button 53 and N66 call the same function.
    connect(bsSkinButton53, &QPushButton::clicked, this, [] { bsSkinButton11Click(); });
    connect(N66, &QAction::triggered, this, [] { bsSkinButton11Click(); });
    connect(N65, &QAction::triggered, this, &Self::bsSkinButton49Click);

    connect(bsSkinButton40, &QPushButton::clicked, this, &Self::bsSkinButton40Click);
    connect(N21, &QAction::triggered, this, &Self::N21Click);
    connect(N22, &QAction::triggered, this, &Self::N22Click);
    connect(bsSkinButton41, &QPushButton::clicked, this, &Self::bsSkinButton41Click);
    connect(N23, &QAction::triggered, this, &Self::N23Click);
    connect(N24, &QAction::triggered, this, &Self::N24Click);

    connect(N70, &QAction::triggered, this, &Self::N70Click);
    connect(N71, &QAction::triggered, this, &Self::N71Click);
    connect(N72, &QAction::triggered, this, &Self::N72Click);
    connect(N74, &QAction::triggered, this, &Self::N74Click);
    connect(N75, &QAction::triggered, this, &Self::N75Click);
    connect(N76, &QAction::triggered, this, &Self::N76Click);
    connect(N77, &QAction::triggered, this, &Self::N77Click);

    connect(bsSkinButton55, &QPushButton::clicked, this, &Self::bsSkinButton55Click);
    connect(bsSkinButton56, &QPushButton::clicked, this, &Self::bsSkinButton56Click);
    connect(N25, &QAction::triggered, this, &Self::bsSkinButton56Click);
    connect(bsSkinButton57, &QPushButton::clicked, this, &Self::bsSkinButton57Click);
    connect(N26, &QAction::triggered, this, &Self::bsSkinButton57Click);
    connect(bsSkinButton59, &QPushButton::clicked, this, &Self::bsSkinButton59Click);
    connect(N67, &QAction::triggered, this, &Self::N67Click);
    // The member page's remark command, on the current member of the member list.
    connect(N68, &QAction::triggered, this, [this] {
        // Nothing happens when the window has no member list commands.
        if (TMemberListCommands *members = MemberListCommandsOf(m_window))
            members->btnExportClientClick();
    });
}

bool TGoodsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse releases on the grid's viewport are passed on, with their button and modifiers.
    if (event->type() == QEvent::MouseButtonRelease && watched == bsSkinDBGrid3->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        bsSkinDBGrid3MouseUp(mouse->button(), mouse->modifiers());
    }
    // The base result is returned, so the release is only observed; the grid still handles it.
    return QObject::eventFilter(watched, event);
}

int TGoodsPage::selectedGroupId() const
{
    const QTreeWidgetItem *node = pmspType->currentItem();
    // A node with a parent gives the ID stored under TreeNodeIdRole in column 0.
    return node && node->parent() ? node->data(0, TreeNodeIdRole).toInt() : 0;
}

int TGoodsPage::currentRow() const
{
    // An invalid current index has row -1, which is clamped to 0, so with no current cell the
    // first row is used.
    return std::max(0, bsSkinDBGrid3->currentIndex().row());
}

std::vector<int> TGoodsPage::chosenRows() const
{
    std::vector<int> rows;
    if (const QItemSelectionModel *selection = bsSkinDBGrid3->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.push_back(index.row());
    }
    // Example: selection {5} with current row 2 gives {2}, and selection {3, 7} gives {3, 7}. The
    // result is never empty.
    if (rows.size() <= 1)
        return {currentRow()};
    return rows;
}

std::vector<int> TGoodsPage::goodsIds(const std::vector<int> &rows) const
{
    std::vector<int> ids;
    ids.reserve(rows.size());
    // Each row's ID column is read from the shared dataset, keeping the rows' order; this needs
    // dmSMS.
    for (const int row : rows)
        ids.push_back(dmSMS->spADOQuery.value(row, QStringLiteral("ID")).toInt());
    return ids;
}

void TGoodsPage::showGoodsCount()
{
    // The count is 0 when there is no data module or the dataset is closed.
    const int count =
        dmSMS && dmSMS->spADOQuery.active() ? dmSMS->spADOQuery.recordCount() : 0;
    Label22->setText(QStringLiteral("共有 %1  商品。").arg(count));
}

void TGoodsPage::openGoods(const QString &sql, const QVariantList &values)
{
    try {
        dmSMS->spADOQuery.open(sql, values);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    // The count is refreshed even after a failed open, from whatever state the dataset was left
    // in.
    showGoodsCount();
}

void TGoodsPage::writeLog(const QString &text)
{
    // Log failures are shown and swallowed, so the calling command goes on.
    try {
        dmSMS->WriteOperationLog(text);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
}

void TGoodsPage::bsSkinDBGrid3DrawColumnCell()
{
    if (!m_columns)
        return;
    const int purchasePrice = m_columns->columnOfField(QStringLiteral("jhdj"));
    // Only a non-negative column index is acted on, so a model without jhdj is left alone.
    if (purchasePrice >= 0)
        bsSkinDBGrid3->setColumnHidden(purchasePrice, MainWindowState.HidePurchasePrice);
}

TGoodsPage *GoodsPageOf(QWidget &window)
{
    // Searches the window's descendants by the object name the constructor set; the page object is
    // found as a QObject child of the tab page.
    return window.findChild<TGoodsPage *>(QStringLiteral("GoodsPage"));
}

const QTreeWidget *FindGoodsTree(const QWidget *from)
{
    // Climbs from `from` through its parents, searching each one's descendants; the nearest owner
    // that holds a "pmspType" tree decides.
    for (const QWidget *owner = from; owner; owner = owner->parentWidget()) {
        if (const auto *tree = owner->findChild<const QTreeWidget *>(QStringLiteral("pmspType")))
            return tree;
    }
    return nullptr;
}
