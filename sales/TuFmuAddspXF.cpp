/*
 * Picks goods for the current sale or, in purchase mode, for the batch purchase. Clicking a group
 * in the left tree loads that group's goods into spADOQuery, and the search box fills the same
 * query. Double-clicking a goods row, or its menu, opens TuFmSPxxmodadd for that goods. The lower
 * grid shows the line list (tempxf or temppljh), with a menu to change or delete a line. Each
 * action that can change the lines ends in reopenList, so the lower grid shows the table as
 * stored. FormShow reads PurchaseMode once at the first show, so it must be set before then.
 */
#include "sales/TuFmuAddspXF.h"

#include "customers/group_tree_items.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/desk_member.h"
#include "data/numbered_columns_model.h"
#include "data/schema/field_text.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"
#include "sales/TuFmSPxxmodadd.h"
#include "sales/TuFmspxfMod.h"
#include "sales/goods_lines.h"
#include "sales/goods_search.h"
#include "sales/goods_tab/TGoodsPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString SaleList = QStringLiteral("SELECT * FROM tempxf");
const QString PurchaseList = QStringLiteral("SELECT * FROM temppljh");

std::vector<NumberedColumnsModel::Column> goodsColumns()
{
    return {
        {QStringLiteral("sbh"), QStringLiteral("商品编号")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("txm"), QStringLiteral("条形码")},
        {QStringLiteral("lidtext"), QStringLiteral("商品类型")},
        {QStringLiteral("sl"), QStringLiteral("库存")},
        {QStringLiteral("dj"), QStringLiteral("售价")},
        {QStringLiteral("spzk"), QStringLiteral("商品折扣")},
    };
}

std::vector<NumberedColumnsModel::Column> lineColumns()
{
    return {
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("dzl"), QStringLiteral("折扣")},
        {QStringLiteral("sl"), QStringLiteral("数量")},
        {QStringLiteral("hjje"), QStringLiteral("金额")},
        {QStringLiteral("bz"), QStringLiteral("备注")},
    };
}

// Custom context menus, so the right-click popups connected in the constructor appear over these
// grids.
QTableView *grid(QWidget *parent, const char *name)
{
    QTableView *view = NewGrid(QLatin1String(name), parent);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

} // namespace

TuFmuAddspXF::TuFmuAddspXF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmuAddspXF"));
    setWindowTitle(QStringLiteral("增加商品"));
    resize(860, 560);
    auto *layout = new QHBoxLayout(this);
    tvGoodsType = new QTreeWidget(this);
    tvGoodsType->setObjectName(QStringLiteral("tvGoodsType"));
    tvGoodsType->setHeaderHidden(true);
    tvGoodsType->setMaximumWidth(180);
    layout->addWidget(tvGoodsType);

    auto *right = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("商品名称/编号/条形码："), this));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    searchRow->addWidget(edtSearch, 1);
    btnSearch = new QPushButton(QStringLiteral("查询(回车)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    searchRow->addWidget(btnSearch);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    searchRow->addWidget(lblCount);
    right->addLayout(searchRow);

    bsSkinDBGrid1 = grid(this, "bsSkinDBGrid1");
    // The upper grid shows spADOQuery through a column mapping that adds a 序号 column. The purchase
    // mapping exists only when DataModule1 exists.
    m_goodsColumns = new NumberedColumnsModel(dmSMS->spADOQuery.model(), QStringLiteral("序号"),
                                              goodsColumns(), this);
    bsSkinDBGrid1->setModel(m_goodsColumns);
    FitGridColumns(*bsSkinDBGrid1);
    right->addWidget(bsSkinDBGrid1, 3);

    auto *goodsRow = new QHBoxLayout;
    goodsRow->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    lblType = new QLabel(this);
    lblType->setObjectName(QStringLiteral("lblType"));
    goodsRow->addWidget(lblType, 1);
    goodsRow->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    goodsRow->addWidget(lblName, 1);
    right->addLayout(goodsRow);

    right->addWidget(new QLabel(QStringLiteral("选定的商品"), this));
    bsSkinDBGrid2 = grid(this, "bsSkinDBGrid2");
    m_saleColumns = new NumberedColumnsModel(dmSMS->spxfADOQuery.model(), QStringLiteral("序号"),
                                             lineColumns(), this);
    if (DataModule1)
        m_purchaseColumns = new NumberedColumnsModel(DataModule1->adosppljhtemp.model(),
                                                     QStringLiteral("序号"), lineColumns(), this);
    // The lower grid starts on the sale list; FormShow switches it to the purchase list in
    // purchase mode.
    bsSkinDBGrid2->setModel(m_saleColumns);
    FitGridColumns(*bsSkinDBGrid2);
    right->addWidget(bsSkinDBGrid2, 2);

    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    goodsMenu = new QMenu(this);
    N3 = goodsMenu->addAction(QStringLiteral("选择商品"));
    N3->setObjectName(QStringLiteral("N3"));
    listMenu = new QMenu(this);
    N1 = listMenu->addAction(QStringLiteral("修改商品"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = listMenu->addAction(QStringLiteral("删除商品"));
    N2->setObjectName(QStringLiteral("N2"));

    connect(tvGoodsType, &QTreeWidget::itemClicked, this, &TuFmuAddspXF::tvGoodsTypeClick);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TuFmuAddspXF::btnSearchClick);
    connect(btnSearch, &QPushButton::clicked, this, &TuFmuAddspXF::btnSearchClick);
    connect(bsSkinDBGrid1, &QAbstractItemView::doubleClicked, this,
            &TuFmuAddspXF::chooseGoodsRow);
    // The type and name labels follow the highlighted goods row.
    FollowHighlightedGridRow(bsSkinDBGrid1, [this](int row) { showGoodsRow(row); });
    connect(bsSkinDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { goodsMenu->popup(bsSkinDBGrid1->mapToGlobal(at)); });
    connect(bsSkinDBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { listMenu->popup(bsSkinDBGrid2->mapToGlobal(at)); });
    connect(N3, &QAction::triggered, this, &TuFmuAddspXF::chooseGoodsRow);
    connect(N1, &QAction::triggered, this, &TuFmuAddspXF::N1Click);
    connect(N2, &QAction::triggered, this, &TuFmuAddspXF::N2Click);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::accept);
}

void TuFmuAddspXF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base show, and only once, so the tree is not filled twice.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

TDataset &TuFmuAddspXF::list() const
{
    // The purchase list is used only when DataModule1 exists; otherwise the sale dataset is used.
    return PurchaseMode && DataModule1 ? DataModule1->adosppljhtemp : dmSMS->spxfADOQuery;
}

void TuFmuAddspXF::FormShow()
{
    try {
        // The goods tab's tree when the window has one, else the groups as stored.
        if (const QTreeWidget *goodsTree = FindGoodsTree(parentWidget());
            goodsTree && goodsTree->topLevelItemCount() > 0) {
            for (int index = 0; index < goodsTree->topLevelItemCount(); ++index)
                tvGoodsType->addTopLevelItem(goodsTree->topLevelItem(index)->clone());
            tvGoodsType->topLevelItem(0)->setExpanded(true);
        } else {
            // Otherwise the stored groups are loaded under one root item.
            const TreeNode root = dmSMS->LoadGoodsGroupTree();
            auto *top = new QTreeWidgetItem(tvGoodsType, QStringList(root.caption));
            AddGroupTreeChildren(top, root);
            top->setExpanded(true);
        }
        if (PurchaseMode && m_purchaseColumns) {
            bsSkinDBGrid2->setModel(m_purchaseColumns);
            FitGridColumns(*bsSkinDBGrid2);
            // In purchase mode the goods' sale price column is hidden from the upper grid.
            bsSkinDBGrid1->setColumnHidden(m_goodsColumns->columnOfField(QStringLiteral("dj")),
                                           true);
        }
        reopenList();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuAddspXF::reopenList()
{
    list().open(PurchaseMode ? PurchaseList : SaleList);
}

void TuFmuAddspXF::tvGoodsTypeClick()
{
    const QTreeWidgetItem *item = tvGoodsType->currentItem();
    if (!item)
        return;
    try {
        // The group's ID is stored on the tree item under TreeNodeIdRole.
        dmSMS->OpenGoodsOfGroup(item->data(0, TreeNodeIdRole).toInt());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuAddspXF::showGoodsRow(int row)
{
    TDataset *goods = dmSMS ? &dmSMS->spADOQuery : nullptr;
    // Rows outside the loaded goods, or an inactive query, clear both labels.
    const bool listed = goods && goods->active() && row >= 0 && row < goods->recordCount();
    lblType->setText(listed ? goods->text(row, QStringLiteral("lidtext")) : QString());
    lblName->setText(listed ? goods->text(row, QStringLiteral("spmc")) : QString());
}

void TuFmuAddspXF::btnSearchClick()
{
    const QString text = edtSearch->text();
    // Input that is only spaces is refused, but the untrimmed text goes to SearchGoods.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        return;
    }
    try {
        const int found = SearchGoods(dmSMS->spADOQuery, text);
        // Only a single hit is added at once. The list is reopened either way; an out-of-stock
        // result shows the refusal and skips the count label.
        if (found == 1
            && AddScannedGoods(*dmSMS, dmSMS->spADOQuery.record(0), PurchaseMode)
                   == GoodsLineOutcome::OutOfStock) {
            reopenList();
            vcl::MessageBox(OutOfStockRefusal, vcl::CaptionSystem);
            return;
        }
        reopenList();
        lblCount->setText(GoodsCountText(found));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuAddspXF::chooseGoodsRow()
{
    TDataset &goods = dmSMS->spADOQuery;
    const int row = bsSkinDBGrid1->currentIndex().row();
    // Ignores the action when no goods are loaded, when no valid row is current, or when the row
    // has no name.
    if (!goods.active() || row < 0 || row >= goods.recordCount())
        return;
    const QSqlRecord record = goods.record(row);
    if (record.value(QStringLiteral("spmc")).toString().isEmpty())
        return;
    // In a sale, stock of 0 or less is refused before the editor opens; a purchase skips this
    // check.
    if (!PurchaseMode && GoodsStock(record) <= 0) {
        vcl::MessageBox(QStringLiteral("商品库存不足，请先进货。"), vcl::CaptionNotice);
        return;
    }
    const std::unique_ptr<TuFmSPxxmodadd> editor(new TuFmSPxxmodadd(this));
    editor->PurchaseMode = PurchaseMode;
    editor->setGoods(record);
    const Money price =
        StoredMoney(record.value(PurchaseMode ? QStringLiteral("jhdj") : QStringLiteral("dj")));
    editor->sj->setText(price.toText());
    editor->edtPrice->setText(price.toText());
    ConsumptionDeskMember &desk = DeskMember();
    // A zero member discount rate is stored back onto the desk member as 1, so the amount starts
    // at the full price.
    if (desk.MemberDiscountRate == Money())
        desk.MemberDiscountRate = Money::fromWhole(1);
    if (PurchaseMode) {
        editor->edtDiscount->setText(QStringLiteral("1"));
        editor->edtAmount->setText(price.toText());
    } else {
        // The discount box gets the goods' own discount when it has one, else the member rate. The
        // amount starts at price times the member rate: a price of 20 with a rate of 0.9 gives 18.
        editor->edtDiscount->setText(
            GoodsOwnDiscount(record).value_or(desk.MemberDiscountRate.toText()));
        editor->edtAmount->setText(price.multipliedBy(desk.MemberDiscountRate).toText());
    }
    // The editor writes the line itself, so its result is not checked and the list is reopened
    // either way.
    vcl::ShowModal(editor.get());
    try {
        reopenList();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuAddspXF::N1Click()
{
    // ChangeGoodsLine ignores rows outside the list and rows without a name.
    ChangeGoodsLine(this, list(), bsSkinDBGrid2->currentIndex().row(), PurchaseMode);
}

void TuFmuAddspXF::N2Click()
{
    TDataset &lines = list();
    const int row = bsSkinDBGrid2->currentIndex().row();
    if (row < 0 || row >= lines.recordCount())
        return;
    const QString name = lines.text(row, QStringLiteral("spmc")).trimmed();
    // Asks for confirmation, naming the goods with the spaces trimmed.
    if (vcl::MessageBox(QStringLiteral("确认要删除商品 ") + name + QStringLiteral(" 吗?"),
                        vcl::CaptionSystem, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    const QString table = PurchaseMode ? QStringLiteral("temppljh") : QStringLiteral("tempxf");
    try {
        // Deletes by the row's ID from the table that matches the mode, then reopens the list.
        dmSMS->ExecSql(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table),
                       {lines.value(row, QStringLiteral("ID"))});
        reopenList();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}
