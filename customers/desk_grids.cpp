/*
 * Builds the counter desk's lower half: a bills group with a read-only grid over spxfshowADO and a
 * hidden remark panel that trades places with it, and a calls group over ldxx2ADOQuery. The remark
 * memo and the desk member's bsSkinMemo1 label are kept in step both ways: typing writes the
 * label, and the member's changed signal copies the label back into the memo. reloadLists reopens
 * both datasets for the member now on the desk. A mouse release on the bills grid's viewport
 * reaches eventFilter, which loads the lines of the current bill.
 */
#include "customers/desk_grids.h"

#include "customers/recent_bills_delegate.h"
#include "data/TdmSMS.h"
#include "data/desk_lists.h"
#include "data/desk_member.h"
#include "data/numbered_columns_model.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/grid_rows_room.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Column = NumberedColumnsModel::Column;

// The delegate below takes its member-name column from BillColumns[1], so moving "czy" away from
// index 1 changes which column it gets; "bz" is looked up by field name.
const std::vector<Column> BillColumns{
    {QStringLiteral("xffs"), QStringLiteral("消费方式")},
    {QStringLiteral("czy"), QStringLiteral("会员名称")},
    {QStringLiteral("xfrq"), QStringLiteral("消费时间")},
    {QStringLiteral("xfje"), QStringLiteral("消费金额")},
    {QStringLiteral("dzhje"), QStringLiteral("实收金额")},
    {QStringLiteral("fkfs"), QStringLiteral("储值卡支付")},
    {QStringLiteral("xjje"), QStringLiteral("现金金额")},
    {QStringLiteral("sdjf"), QStringLiteral("找补")},
    {QStringLiteral("bz"), QStringLiteral("备注")},
};

// The rows each list keeps whole however low the window: the page scrolls below them instead.
constexpr int BillRowsInView = 5;
constexpr int CallRowsInView = 3;

const std::vector<Column> CallColumns{
    {QStringLiteral("ldxm"), QStringLiteral("姓名")},
    {QStringLiteral("ztype"), QStringLiteral("类型")},
    {QStringLiteral("phone"), QStringLiteral("来电号码")},
    {QStringLiteral("qy"), QStringLiteral("来电区域")},
    {QStringLiteral("ctime"), QStringLiteral("日期")},
    {QStringLiteral("timejt"), QStringLiteral("时间")},
    {QStringLiteral("ldgh"), QStringLiteral("固定电话")},
    {QStringLiteral("ldmc"), QStringLiteral("单位名称")},
};

// A read-only grid of whole rows, several selectable, showing the columns in order (the model's
// row-number column stays hidden: the desk's grids have none).
QTableView *deskGrid(const char *name, TDataset *dataset, const std::vector<Column> &columns,
                     QWidget *parent)
{
    // Each desk grid is read-only, selects whole rows, allows several selected rows and never
    // wraps text.
    QTableView *grid = NewGrid(QLatin1String(name), parent);
    AllowSelectingManyRows(*grid);
    grid->setWordWrap(false);
    // With no data module the grid gets no model, and the constructor then skips the delegate,
    // because casting a null model yields null.
    if (dataset) {
        grid->setModel(new NumberedColumnsModel(dataset->model(), QString(), columns, grid));
        // Column 0 is the model's row-number column, which the desk's grids hide.
        grid->setColumnHidden(0, true);
        // Fitting comes after setModel, since before it the grid has no columns to fit.
        FitGridColumns(*grid);
    }
    return grid;
}

QGroupBox *groupBox(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    // The layout is parented to the box, so it becomes the box's layout; callers reach it through
    // box->layout().
    new QVBoxLayout(box);
    return box;
}

} // namespace

TDeskGrids::TDeskGrids(QLineEdit &lookupBox, QWidget *parent)
    : QWidget(parent), m_lookupBox(lookupBox)
{
    setObjectName(QStringLiteral("pnlDeskGrids"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    billsBox = groupBox(QStringLiteral("会员最近消费情况"), this);
    // When dmSMS is null, the grid is built without a dataset and shows nothing.
    bsSkinDBGrid1 = deskGrid("bsSkinDBGrid1", dmSMS ? &dmSMS->spxfshowADO : nullptr,
                             BillColumns, billsBox);
    billsBox->layout()->addWidget(bsSkinDBGrid1);
    KeepRoomForRows(*bsSkinDBGrid1, BillRowsInView);
    // The cast only succeeds when deskGrid set a model, which needs dmSMS, so the dereference of
    // dmSMS below is reached only when it exists.
    if (auto *columns = qobject_cast<NumberedColumnsModel *>(bsSkinDBGrid1->model())) {
        billsDelegate = new RecentBillsDelegate(dmSMS->spxfshowADO,
                                                columns->columnOfField(BillColumns[1].field),
                                                columns->columnOfField(QStringLiteral("bz")),
                                                this);
        bsSkinDBGrid1->setItemDelegate(billsDelegate);
    }
    // Mouse events go to the viewport, not to the table, so the filter watches the viewport.
    // eventFilter matches on that same viewport.
    bsSkinDBGrid1->viewport()->installEventFilter(this);

    bsSkinPanel50 = new QWidget(billsBox);
    bsSkinPanel50->setObjectName(QStringLiteral("bsSkinPanel50"));
    auto *remarkLayout = new QVBoxLayout(bsSkinPanel50);
    remarkLayout->setContentsMargins(0, 0, 0, 0);
    bsSkinMemo1 = new QPlainTextEdit(bsSkinPanel50);
    bsSkinMemo1->setObjectName(QStringLiteral("bsSkinMemo1"));
    remarkLayout->addWidget(bsSkinMemo1, 1);
    auto *remarkButtons = new QHBoxLayout;
    remarkButtons->addStretch(1);
    bsSkinButton8 = new QPushButton(QStringLiteral("保存"), bsSkinPanel50);
    bsSkinButton8->setObjectName(QStringLiteral("bsSkinButton8"));
    bsSkinButton9 = new QPushButton(QStringLiteral("取消"), bsSkinPanel50);
    bsSkinButton9->setObjectName(QStringLiteral("bsSkinButton9"));
    remarkButtons->addWidget(bsSkinButton8);
    remarkButtons->addWidget(bsSkinButton9);
    remarkLayout->addLayout(remarkButtons);
    billsBox->layout()->addWidget(bsSkinPanel50);
    // The panel starts hidden; bsSkinButton5Click swaps it with the grid.
    bsSkinPanel50->hide();
    // The stretch factors 3 and 2 give the bills group three fifths of the spare height and the
    // calls group two fifths.
    layout->addWidget(billsBox, 3);

    callsBox = groupBox(QStringLiteral("今日来电信息"), this);
    bsSkinDBGrid2 = deskGrid("bsSkinDBGrid2", dmSMS ? &dmSMS->ldxx2ADOQuery : nullptr,
                             CallColumns, callsBox);
    callsBox->layout()->addWidget(bsSkinDBGrid2);
    KeepRoomForRows(*bsSkinDBGrid2, CallRowsInView);
    layout->addWidget(callsBox, 2);

    connect(bsSkinButton8, &QPushButton::clicked, this, &TDeskGrids::bsSkinButton8Click);
    connect(bsSkinButton9, &QPushButton::clicked, this, &TDeskGrids::bsSkinButton9Click);
    // The memo is the desk's remark: typing goes into the model, a new member's remark out.
    connect(bsSkinMemo1, &QPlainTextEdit::textChanged, this,
            [this] { DeskMember().labels.bsSkinMemo1 = bsSkinMemo1->toPlainText(); });
    // Each time the desk member changes, the memo is refilled from its label. The call below fills
    // it once at construction.
    connect(&DeskMember(), &ConsumptionDeskMember::changed, this, &TDeskGrids::showRemark);
    showRemark();
}

void TDeskGrids::showRemark()
{
    const QString &remark = DeskMember().labels.bsSkinMemo1;
    // The text is set only when it differs. Setting it would emit textChanged, which writes the
    // label again, and it would reset the cursor while the operator types.
    if (bsSkinMemo1->toPlainText() != remark)
        bsSkinMemo1->setPlainText(remark);
}

void TDeskGrids::reloadLists(std::optional<int> newestBills, int newestCalls)
{
    // With no data module, neither list is reopened.
    if (!dmSMS)
        return;
    const DeskMemberLabels &desk = DeskMember().labels;
    // Calls are looked up by the number as the desk shows it, and bills by the member's hyid
    // label.
    OpenDeskCalls(*dmSMS, desk.labPhone, newestCalls);
    OpenDeskBills(*dmSMS, desk.hyid, newestBills);
}

void TDeskGrids::bsSkinButton5Click()
{
    // isVisibleTo(billsBox) asks whether the panel would show if the box did, so the toggle also
    // works while the box itself is hidden.
    const bool remarkShown = bsSkinPanel50->isVisibleTo(billsBox);
    bsSkinPanel50->setVisible(!remarkShown);
    bsSkinDBGrid1->setVisible(remarkShown);
}

void TDeskGrids::bsSkinButton8Click()
{
    const ConsumptionDeskMember &desk = DeskMember();
    // With no member loaded, nothing is stored: the operator is told, and focus goes to the lookup
    // box.
    if (!desk.loaded()) {
        vcl::MessageBox(QStringLiteral("请先选择会员"), vcl::CaptionNoticeInfo);
        m_lookupBox.setFocus();
        return;
    }
    if (!dmSMS)
        return;
    // A member deleted meanwhile keeps the typed remark on the panel.
    if (!StoreMemberRemark(*dmSMS, desk.labels.hyid, bsSkinMemo1->toPlainText())) {
        vcl::MessageBox(QStringLiteral("该会员已不存在，备注未保存。"), vcl::CaptionNoticeInfo);
        return;
    }
    // The save button sits on the panel, so the panel is showing here; the toggle puts the bills
    // grid back.
    bsSkinButton5Click();
}

void TDeskGrids::bsSkinDBGrid6MouseUp()
{
    // Without a data module, a click on the bills grid loads nothing.
    if (dmSMS)
        LoadCurrentBillLines(*dmSMS);
}

bool TDeskGrids::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on to the base filter, not consumed, so the viewport still handles the
    // release itself.
    if (watched == bsSkinDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        bsSkinDBGrid6MouseUp();
    return QWidget::eventFilter(watched, event);
}
