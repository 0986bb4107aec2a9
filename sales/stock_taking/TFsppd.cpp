/*
 * The stock-taking dialog: a group tree beside a grid of that group's goods, in which only the
 * difference cell can be edited. A click on a group clears the stored differences, opens the
 * group's goods into dmSMS->spADOQuery and locks the tree. Each typed difference is written to the
 * database as soon as the model accepts it, through storeDifference. Saving first finishes any
 * open editor, then passes the listed goods IDs to SaveStockTaking. If that refuses, the grid
 * jumps to the first refused goods and the reason is shown. Every exit closes the goods dataset,
 * and any exit other than a save also clears the differences.
 */
#include "sales/stock_taking/TFsppd.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/tree_roles.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/screen_room.h"
#include "sales/stock_taking/stock_difference_grid.h"
#include "sales/stock_taking/stock_taking.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

TFsppd::TFsppd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fsppd"));
    setWindowTitle(QStringLiteral("商品盘点"));
    // Room for goods names of 30 characters beside the differences, where the screen has it.
    resize(QSize(1100, 560).boundedTo(RoomOnScreen(*this)));
    auto *layout = new QVBoxLayout(this);
    Label1 = vcl::named(new QLabel(QStringLiteral("每次只能盘点一个分组，可以多次盘点。"
                                                  "差异数就是多两件或者少几件\n"
                                                  "请在统计管理-商品库存变动里面，查看盘点记录"),
                                   this),
                        "Label1");
    Label1->setStyleSheet(QStringLiteral("color: #c00000;"));
    layout->addWidget(Label1);

    auto *body = new QHBoxLayout;
    pmspType = vcl::named(new QTreeWidget(this), "pmspType");
    pmspType->setHeaderHidden(true);
    pmspType->setMaximumWidth(220);
    pmspType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(pmspType);

    DBGrid1 = NewGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // Without a data module the grid gets no model and m_columns stays null; the methods below
    // check it before they use it.
    if (dmSMS) {
        m_columns = new StockDifferenceModel(
            dmSMS->spADOQuery.model(),
            [this](qint64 goodsId, const QString &text) { return storeDifference(goodsId, text); },
            DBGrid1);
        DBGrid1->setModel(m_columns);
        // The rows are numbered by nothing here.
        DBGrid1->setColumnHidden(0, true);
        // Hiding a column does not survive a model reset, such as the one a newly listed group
        // causes, so it is applied again after each reset.
        connect(m_columns, &QAbstractItemModel::modelReset, DBGrid1,
                [this] { DBGrid1->setColumnHidden(0, true); });
        FitGridColumns(*DBGrid1);
    }
    m_delegate = new StockDifferenceDelegate(DBGrid1);
    DBGrid1->setItemDelegate(m_delegate);
    // Typing on a closed cell opens its editor with that key, so the dialog filters the grid's own
    // key presses as well; once an editor is open, the delegate's filter takes over.
    DBGrid1->installEventFilter(this);
    // Stays disabled until pmspTypeClick has listed a group.
    DBGrid1->setEnabled(false);
    body->addWidget(DBGrid1, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bsSkinButton1 = vcl::plainButton(QStringLiteral("保存"), "bsSkinButton1", this);
    bsSkinButton2 = vcl::plainButton(QStringLiteral("取消"), "bsSkinButton2", this);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);

    connect(pmspType, &QTreeWidget::itemClicked, this, &TFsppd::pmspTypeClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFsppd::DBGrid1CellClick);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFsppd::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFsppd::bsSkinButton2Click);
}

bool TFsppd::eventFilter(QObject *watched, QEvent *event)
{
    // Typing on a cell starts its editor with that character: the filter applies there too.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress
        && !StockDifferenceKeyAccepted(*static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFsppd::pmspTypeClick()
{
    if (!dmSMS)
        return;
    // The clear comes before the node is read, so no difference from an earlier listing carries
    // into the new one. A database error stops here, before anything is listed.
    try {
        ClearStockDifferences(*dmSMS);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    const QTreeWidgetItem *node = pmspType->currentItem();
    if (!pmspType->isEnabled() || !node)
        return;
    // A top-level node (no parent) gives group 0, which lists every goods. A child node gives the
    // id stored under TreeNodeIdRole.
    const int groupId = node->parent() ? node->data(0, TreeNodeIdRole).toInt() : 0;
    try {
        dmSMS->OpenGoodsOfGroup(groupId);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // Makes the first row's difference cell current, so that typing starts there.
    if (m_columns && m_columns->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_columns->index(0, m_columns->differenceColumn()));
    DBGrid1->setEnabled(true);
    // One stock-taking counts one group: a second click would drop what was typed.
    pmspType->setEnabled(false);
}

// A single click on a difference cell opens its editor at once. A click on any other column only
// selects.
void TFsppd::DBGrid1CellClick(const QModelIndex &index)
{
    if (m_columns && index.column() == m_columns->differenceColumn())
        DBGrid1->edit(index);
}

// Returning false makes the model's setData fail, so the grid keeps the previous text and the
// error is shown.
bool TFsppd::storeDifference(qint64 goodsId, const QString &text)
{
    try {
        StoreStockDifference(*dmSMS, goodsId, text);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
    return true;
}

// Returns the IDs in dataset row order. The list is empty when no group has been listed, because
// the dataset is then inactive.
std::vector<int> TFsppd::listedGoods()
{
    std::vector<int> ids;
    TDataset &goods = dmSMS->spADOQuery;
    if (!goods.active())
        return ids;
    const int count = goods.recordCount();
    ids.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        ids.push_back(goods.value(row, QStringLiteral("ID")).toInt());
    return ids;
}

// Searches the rows one by one for the ID. If no row matches, the current cell stays where it is.
void TFsppd::showGoods(qint64 goodsId)
{
    TDataset &goods = dmSMS->spADOQuery;
    const int count = goods.recordCount();
    for (int row = 0; row < count; ++row) {
        if (goods.value(row, QStringLiteral("ID")).toLongLong() == goodsId) {
            const QModelIndex cell = m_columns->index(row, m_columns->differenceColumn());
            DBGrid1->setCurrentIndex(cell);
            DBGrid1->scrollTo(cell);
            return;
        }
    }
}

void TFsppd::bsSkinButton1Click()
{
    if (!dmSMS)
        return;
    // Commits the text of a cell still being edited, which stores it, before listedGoods and
    // SaveStockTaking read the differences.
    m_delegate->finishEditing();
    const StockTakingOutcome outcome =
        SaveStockTaking(*dmSMS, listedGoods(), Session.CurrentOperator);
    if (!outcome.committed) {
        // An ID of 0 means the failure was not tied to one goods (for example a database error),
        // so the grid does not jump.
        if (outcome.refusedGoodsId != 0)
            showGoods(outcome.refusedGoodsId);
        vcl::MessageBox(outcome.reason, vcl::CaptionNotice, vcl::Buttons::Ok,
                        vcl::Icon::Warning);
        return;
    }
    // accept() goes through done(Accepted), which skips the clearing because the save has already
    // cleared.
    accept();
}

void TFsppd::bsSkinButton2Click()
{
    reject();
}

void TFsppd::done(int result)
{
    if (dmSMS) {
        // Closed on every exit, saved or not, so the goods dataset is always left closed.
        dmSMS->spADOQuery.close();
        // Saving cleared the differences with its changes; leaving any other way drops them.
        if (result != QDialog::Accepted) {
            try {
                ClearStockDifferences(*dmSMS);
            } catch (const DatabaseError &error) {
                // The error is only reported; the dialog still closes.
                vcl::ShowError(error.message());
            }
        }
    }
    QDialog::done(result);
}
