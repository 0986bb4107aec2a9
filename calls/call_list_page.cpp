/*
 * Builds the call-log page. A left panel of radio buttons picks which calls to list, and a bar
 * holds a date range, a query button, select-all and invert buttons and two commands. Below is a
 * grid over the shared calls dataset with a context menu. A radio click reopens the dataset for
 * that kind with no dates, while the query button uses the checked kind between the two dates, and
 * both then write the row count into Label13. The grid's current row is pushed into the dataset,
 * and a CallRowDelegate colours rows from the same dataset.
 */
#include "calls/call_list_page.h"

#include "calls/call_row_delegate.h"
#include "data/dataset.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using vcl::named;

// Pairs of field name and caption in display order. The field names must match the call dataset's
// columns.
const QList<std::pair<QString, QString>> CallColumns{
    {QStringLiteral("id"), QStringLiteral("序号")},
    {QStringLiteral("ctime"), QStringLiteral("来电时间")},
    {QStringLiteral("phone"), QStringLiteral("来电号码")},
    {QStringLiteral("ztype"), QStringLiteral("类型")},
    {QStringLiteral("qy"), QStringLiteral("区域")},
    {QStringLiteral("timeld"), QStringLiteral("来电开始")},
    {QStringLiteral("timejt"), QStringLiteral("来电结束")},
    {QStringLiteral("timelen"), QStringLiteral("通话时长")},
    {QStringLiteral("lyfilename"), QStringLiteral("录音文件")},
    {QStringLiteral("bz"), QStringLiteral("备注")},
};

QDateEdit *dayBox(const char *name, QWidget *parent)
{
    // Both boxes start on today, so the default range is a single day.
    auto *box = named(new QDateEdit(vcl::Today(), parent), name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

// Selection changes of many rows as one change, without a repaint per row.
class SuspendedUpdates {
public:
    // Updates are turned off for the guard's lifetime and turned back on in the destructor, even
    // if the work throws.
    explicit SuspendedUpdates(QWidget *widget) : m_widget(widget)
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~SuspendedUpdates() { m_widget->setUpdatesEnabled(true); }
    SuspendedUpdates(const SuspendedUpdates &) = delete;
    SuspendedUpdates &operator=(const SuspendedUpdates &) = delete;

private:
    QWidget *m_widget;
};

} // namespace

// The dataset is held by reference and must outlive the page.
TCallListPage::TCallListPage(TDataset &calls, QWidget *parent)
    : QWidget(parent), m_calls(calls)
{
    setObjectName(QStringLiteral("CallListPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildKindPanel());
    auto *right = new QVBoxLayout;
    right->addWidget(buildBar());
    // The grid is built here and added to the layout on the next line.
    buildGrid();
    right->addWidget(bsSkinDBGrid14, 1);
    layout->addLayout(right, 1);
}

QWidget *TCallListPage::buildKindPanel()
{
    auto *panel = new QWidget(this);
    m_kindPanel = panel;
    auto *layout = new QVBoxLayout(panel);
    auto *group = new QButtonGroup(panel);
    // Each entry gives the member slot to fill, its object name and its caption. The button group
    // makes the four boxes exclusive.
    const std::pair<QRadioButton **, std::pair<const char *, QString>> boxes[] = {
        {&bsSkinCheckRadioBox6, {"bsSkinCheckRadioBox6", QStringLiteral("未接来电")}},
        {&bsSkinCheckRadioBox7, {"bsSkinCheckRadioBox7", QStringLiteral("已接来电")}},
        {&bsSkinCheckRadioBox8, {"bsSkinCheckRadioBox8", QStringLiteral("去电电话")}},
        {&bsSkinCheckRadioBox1, {"bsSkinCheckRadioBox1", QStringLiteral("全部电话")}},
    };
    for (const auto &[box, definition] : boxes) {
        *box = named(new QRadioButton(definition.second, panel), definition.first);
        group->addButton(*box);
        layout->addWidget(*box);
    }
    // The trailing stretch keeps the boxes at the top, and placeHangupSmsButton inserts above it.
    layout->addStretch(1);
    // setChecked does not emit clicked, so no list is loaded at construction.
    bsSkinCheckRadioBox1->setChecked(true);
    connect(bsSkinCheckRadioBox6, &QRadioButton::clicked, this,
            &TCallListPage::bsSkinCheckRadioBox6Click);
    connect(bsSkinCheckRadioBox7, &QRadioButton::clicked, this,
            &TCallListPage::bsSkinCheckRadioBox7Click);
    connect(bsSkinCheckRadioBox8, &QRadioButton::clicked, this,
            &TCallListPage::bsSkinCheckRadioBox8Click);
    connect(bsSkinCheckRadioBox1, &QRadioButton::clicked, this,
            &TCallListPage::bsSkinCheckRadioBox1Click);
    return panel;
}

QWidget *TCallListPage::buildBar()
{
    bsSkinPanel29 = named(new QWidget(this), "bsSkinPanel29");
    auto *bar = new QHBoxLayout(bsSkinPanel29);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(QStringLiteral("从"), bsSkinPanel29));
    bsSkinDateEdit1 = dayBox("bsSkinDateEdit1", bsSkinPanel29);
    bar->addWidget(bsSkinDateEdit1);
    bar->addWidget(new QLabel(QStringLiteral("至"), bsSkinPanel29));
    bsSkinDateEdit2 = dayBox("bsSkinDateEdit2", bsSkinPanel29);
    bar->addWidget(bsSkinDateEdit2);
    bsSkinButton13 = vcl::button(QStringLiteral("查询"), "bsSkinButton13", bsSkinPanel29);
    bar->addWidget(bsSkinButton13);
    Label13 = named(new QLabel(bsSkinPanel29), "Label13");
    bar->addWidget(Label13, 1);
    bsSkinXFormButton14 = vcl::button(QStringLiteral("全选"), "bsSkinXFormButton14", bsSkinPanel29);
    bsSkinButton18 = vcl::button(QStringLiteral("反选"), "bsSkinButton18", bsSkinPanel29);
    bsSkinButton37 =
        vcl::button(QStringLiteral("导入来电号码到短信"), "bsSkinButton37", bsSkinPanel29);
    bsSkinButton57 = vcl::button(QStringLiteral("查询号码归属地"), "bsSkinButton57", bsSkinPanel29);
    for (QPushButton *button : {bsSkinXFormButton14, bsSkinButton18, bsSkinButton37, bsSkinButton57})
        bar->addWidget(button);
    connect(bsSkinButton13, &QPushButton::clicked, this, &TCallListPage::bsSkinButton13Click);
    connect(bsSkinXFormButton14, &QPushButton::clicked, this,
            &TCallListPage::bsSkinXFormButton14Click);
    connect(bsSkinButton18, &QPushButton::clicked, this, &TCallListPage::bsSkinButton18Click);
    connect(bsSkinButton37, &QPushButton::clicked, this, &TCallListPage::bsSkinButton37Click);
    connect(bsSkinButton57, &QPushButton::clicked, this, &TCallListPage::bsSkinButton57Click);
    return bsSkinPanel29;
}

void TCallListPage::buildGrid()
{
    bsSkinDBGrid14 = NewGrid(QStringLiteral("bsSkinDBGrid14"), this);
    // Many-row selection is what select-all, invert and the SMS import work on.
    AllowSelectingManyRows(*bsSkinDBGrid14);
    bsSkinDBGrid14->setWordWrap(false);
    // The columns are set before the delegate, over the same dataset model.
    ShowGridColumnsInOrder(bsSkinDBGrid14, m_calls.model(), CallColumns);
    bsSkinDBGrid14->setItemDelegate(
        new CallRowDelegate(m_calls, CallRowDelegate::Style::Full, bsSkinDBGrid14));
    connect(bsSkinDBGrid14, &QAbstractItemView::doubleClicked, this,
            &TCallListPage::bsSkinDBGrid14DblClick);
    // Keeps the dataset's current row in step with the grid's current row.
    connect(bsSkinDBGrid14->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_calls.setCurrentRow(current.row()); });

    ldPopupMenu = named(new QMenu(this), "ldPopupMenu");
    N32 = named(ldPopupMenu->addAction(QStringLiteral("修改/储客户信息")), "N32");
    N75 = named(ldPopupMenu->addAction(QStringLiteral("打开文件目录")), "N75");
    N76 = named(ldPopupMenu->addAction(QStringLiteral("发送短信")), "N76");
    // The context menu's first item shares the double-click handler.
    connect(N32, &QAction::triggered, this, &TCallListPage::bsSkinDBGrid14DblClick);
    connect(N75, &QAction::triggered, this, &TCallListPage::N75Click);
    connect(N76, &QAction::triggered, this, &TCallListPage::N76Click);
    bsSkinDBGrid14->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bsSkinDBGrid14, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) {
                // The request point is in viewport coordinates, so it is mapped from the viewport
                // to place the menu.
                ldPopupMenu->popup(bsSkinDBGrid14->viewport()->mapToGlobal(point));
            });
}

void TCallListPage::placeHangupSmsButton(QWidget *button)
{
    // The static_cast relies on buildKindPanel giving the panel a QVBoxLayout. Example: four boxes
    // plus the stretch make count() 5, so the button goes in at 4, just above the stretch.
    auto *layout = static_cast<QVBoxLayout *>(m_kindPanel->layout());
    layout->insertWidget(layout->count() - 1, button);
}

CallListKind TCallListPage::selectedKind() const
{
    // The first checked box decides, and All is the default when none of the first three is
    // checked.
    if (bsSkinCheckRadioBox6->isChecked())
        return CallListKind::Missed;
    if (bsSkinCheckRadioBox7->isChecked())
        return CallListKind::Incoming;
    if (bsSkinCheckRadioBox8->isChecked())
        return CallListKind::Outgoing;
    return CallListKind::All;
}

void TCallListPage::showKind(CallListKind kind)
{
    OpenCallList(m_calls, kind);
    showCount();
}

void TCallListPage::showCount()
{
    Label13->setText(CallCountText(m_calls.recordCount()));
}

void TCallListPage::bsSkinCheckRadioBox6Click()
{
    showKind(CallListKind::Missed);
}

void TCallListPage::bsSkinCheckRadioBox7Click()
{
    showKind(CallListKind::Incoming);
}

void TCallListPage::bsSkinCheckRadioBox8Click()
{
    showKind(CallListKind::Outgoing);
}

void TCallListPage::bsSkinCheckRadioBox1Click()
{
    showKind(CallListKind::All);
}

void TCallListPage::bsSkinButton13Click()
{
    // Unlike a radio click, this filters by the two dates as well as the checked kind.
    OpenCallListBetween(m_calls, selectedKind(), bsSkinDateEdit1->date(),
                        bsSkinDateEdit2->date());
    showCount();
}

void TCallListPage::bsSkinXFormButton14Click()
{
    // Repaints are held off until the selection is complete, then resume when the guard leaves
    // scope.
    const SuspendedUpdates suspended(bsSkinDBGrid14);
    SelectAllGridRows(*bsSkinDBGrid14);
}

void TCallListPage::bsSkinButton18Click()
{
    const SuspendedUpdates suspended(bsSkinDBGrid14);
    InvertGridRows(*bsSkinDBGrid14);
}
