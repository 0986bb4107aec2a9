/*
 * Builds a three-page export dialog over the member table. The pages select members by a points
 * range, by a card-balance range with an optional card kind, or through consumption records joined
 * on the member's name. Each page pairs a grid with its own dataset and column list, and has
 * export, select-all, number-import and close buttons; the three import buttons share one menu.
 * The constructor wires everything and runs all three queries. Each show decides again whether
 * numbers are hidden, which disables the imports and hides the mobile columns, and they are hidden
 * again after each reload. An import copies the selected rows' sj values to the SMS page through
 * the main window services, then closes the dialog.
 */
#include "customers/Tjfdcform.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <limits>

namespace {

using Columns = QList<std::pair<QString, QString>>;

// Each page's statement names its grid's columns in the grid's order, so a column's index is
// the same in the statement, the grid and the export.
const Columns PointsColumns = {
    {QStringLiteral("khmc"), QStringLiteral("姓名")},
    {QStringLiteral("hyjf"), QStringLiteral("积分")},
    {QStringLiteral("xb"), QStringLiteral("性别")},
    {QStringLiteral("sj"), QStringLiteral("手机号码")},
    {QStringLiteral("sr"), QStringLiteral("生日")},
    {QStringLiteral("hykh"), QStringLiteral("会员卡号")},
    {QStringLiteral("hydq"), QStringLiteral("会员到期时间")},
    {QStringLiteral("txdz"), QStringLiteral("通信地址")},
};
const Columns BalanceColumns = {
    {QStringLiteral("khmc"), QStringLiteral("姓名")},
    {QStringLiteral("knje"), QStringLiteral("卡内余额/次数")},
    {QStringLiteral("xb"), QStringLiteral("性别")},
    {QStringLiteral("klx"), QStringLiteral("卡类型")},
    {QStringLiteral("sj"), QStringLiteral("手机号码")},
    {QStringLiteral("sr"), QStringLiteral("生日")},
    {QStringLiteral("hykh"), QStringLiteral("会员卡号")},
    {QStringLiteral("hydq"), QStringLiteral("会员到期时间")},
    {QStringLiteral("txdz"), QStringLiteral("通信地址")},
};
const Columns BillColumns = {
    {QStringLiteral("khmc"), QStringLiteral("姓名")},
    {QStringLiteral("xfrq"), QStringLiteral("消费时间")},
    {QStringLiteral("xb"), QStringLiteral("性别")},
    {QStringLiteral("sj"), QStringLiteral("手机号码")},
    {QStringLiteral("sr"), QStringLiteral("生日")},
    {QStringLiteral("hyjf"), QStringLiteral("积分")},
    {QStringLiteral("hykh"), QStringLiteral("会员卡号")},
    {QStringLiteral("txdz"), QStringLiteral("通信地址")},
};

const QString StoredValueCard = QStringLiteral("储值卡");
const QString CountCard = QStringLiteral("计次卡");

// "a, b, c" of the columns, each taken from `table` when one is given.
QString selectList(const Columns &columns, const QString &table = QString())
{
    // With a table given, each column becomes table.col AS col, so the result keeps the bare names
    // that the grid and value(row, "sj") use. For example, table Custom turns khmc into
    // Custom.khmc AS khmc.
    QStringList fields;
    for (const auto &column : columns)
        fields << (table.isEmpty() ? column.first
                                   : table + u'.' + column.first + QStringLiteral(" AS ")
                                         + column.first);
    return fields.join(QStringLiteral(", "));
}

// Page 3's columns: xfrq from `billTime`, every other column the member's (hykh is in both
// tables).
QString billSelectList(const QString &billTime)
{
    QString list = selectList(BillColumns, QStringLiteral("Custom"));
    // The replacement matches the exact text that selectList builds for xfrq. With billTime set to
    // NULL, the column still exists but stays empty.
    list.replace(QStringLiteral("Custom.xfrq AS xfrq"), billTime + QStringLiteral(" AS xfrq"));
    return list;
}

QSpinBox *spinEdit(QWidget *parent, const char *name, int value)
{
    auto *edit = vcl::named(new QSpinBox(parent), name);
    // The full int range leaves the bounds unlimited in both directions, negative values included.
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edit->setValue(value);
    return edit;
}

QLabel *countRow(QWidget *parent, QBoxLayout &row, const char *name)
{
    row.addWidget(new QLabel(QStringLiteral("共："), parent));
    auto *count = vcl::named(new QLabel(QStringLiteral("0"), parent), name);
    row.addWidget(count);
    row.addWidget(new QLabel(QStringLiteral("人"), parent));
    return count;
}

} // namespace

Tjfdcform::Tjfdcform(QWidget *parent)
    : QDialog(parent), ADOQuery1(QStringLiteral("ADOQuery1"), nullptr),
      ADOQuery2(QStringLiteral("ADOQuery2"), nullptr),
      ADOQuery3(QStringLiteral("ADOQuery3"), nullptr)
{
    setObjectName(QStringLiteral("jfdcform"));
    setWindowTitle(QStringLiteral("根据积分导出客户信息"));
    resize(900, 560);
    // Without the data module, the datasets get no connection, so openQuery skips every query and
    // the grids stay empty.
    if (dmSMS) {
        for (TDataset *query : {&ADOQuery1, &ADOQuery2, &ADOQuery3})
            query->setConnection(&dmSMS->connClient);
    }
    importMenu = new QMenu(this);
    MenuItem25 = importMenu->addAction(QStringLiteral("导入到普通短信"));
    MenuItem25->setObjectName(QStringLiteral("MenuItem25"));
    MenuItem27 = importMenu->addAction(QStringLiteral("导入到个性短信"));
    MenuItem27->setObjectName(QStringLiteral("MenuItem27"));

    auto *layout = new QVBoxLayout(this);
    bsSkinPageControl1 = vcl::named(new QTabWidget(this), "bsSkinPageControl1");
    bsSkinTabSheet1 = buildPointsPage();
    bsSkinTabSheet2 = buildBalancePage();
    bsSkinTabSheet3 = buildConsumptionPage();
    bsSkinPageControl1->addTab(bsSkinTabSheet1, QStringLiteral("根据积分查询导出"));
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QStringLiteral("根据卡内金额查询导出"));
    bsSkinPageControl1->addTab(bsSkinTabSheet3, QStringLiteral("最近会员消费导出"));
    layout->addWidget(bsSkinPageControl1);

    using Self = Tjfdcform;
    connect(btnRefreshJifen, &QPushButton::clicked, this, &Self::btnRefreshJifenClick);
    connect(bsSkinButton3, &QPushButton::clicked, this, &Self::bsSkinButton3Click);
    connect(bsSkinButton7, &QPushButton::clicked, this, &Self::bsSkinButton7Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &Self::bsSkinButton1Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &Self::bsSkinButton4Click);
    connect(bsSkinButton8, &QPushButton::clicked, this, &Self::bsSkinButton8Click);
    connect(bsSkinButton6, &QPushButton::clicked, this, &Self::bsSkinButton6Click);
    connect(bsSkinButton105, &QPushButton::clicked, this, &Self::bsSkinButton105Click);
    connect(bsSkinButton10, &QPushButton::clicked, this, &Self::bsSkinButton10Click);
    for (QPushButton *close : {bsSkinButton2, bsSkinButton5, bsSkinButton9})
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(MenuItem25, &QAction::triggered, this, &Self::MenuItem25Click);
    connect(MenuItem27, &QAction::triggered, this, &Self::MenuItem27Click);
    // 储值卡, 全部 and the three consumption options all reset the label to 金额; only 计次卡 switches it to
    // 次数.
    for (QRadioButton *amount : {RadioButton1, RadioButton3, RadioButton4, RadioButton5,
                                 RadioButton6})
        connect(amount, &QRadioButton::clicked, this, &Self::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &Self::RadioButton2Click);

    // The three pairs follow page order, which is also the order that shownGrid and shownQuery
    // index by.
    const std::pair<QTableView *, std::pair<TDataset *, const Columns *>> grids[] = {
        {dbname, {&ADOQuery1, &PointsColumns}},
        {bsSkinDBGrid1, {&ADOQuery2, &BalanceColumns}},
        {bsSkinDBGrid2, {&ADOQuery3, &BillColumns}},
    };
    for (const auto &[grid, query] : grids) {
        AllowSelectingManyRows(*grid);
        ShowGridColumns(grid, query.first->model(), *query.second);
        // After the columns are shown again on a reload, the mobile column hides again.
        connect(query.first->model(), &QAbstractItemModel::modelReset, this,
                &Self::hideMobileColumns);
    }
    // The three queries run last, after the grids have their models and the reset hook, so even
    // the first load goes through hideMobileColumns.
    FormCreate();
}

Tjfdcform::~Tjfdcform() = default;

QWidget *Tjfdcform::buildPointsPage()
{
    auto *page = vcl::named(new QWidget(this), "bsSkinTabSheet1");
    auto *layout = new QVBoxLayout(page);
    auto *range = new QHBoxLayout;
    edtjifen = spinEdit(page, "edtjifen", 0);
    edtjifen1 = spinEdit(page, "edtjifen1", 1000);
    range->addWidget(new QLabel(QStringLiteral("积分大于"), page));
    range->addWidget(edtjifen);
    range->addWidget(new QLabel(QStringLiteral("并且小于"), page));
    range->addWidget(edtjifen1);
    btnRefreshJifen = vcl::button(QStringLiteral("查询"), "btnRefreshJifen", page);
    range->addWidget(btnRefreshJifen);
    range->addStretch();
    lblJiFenCount = countRow(page, *range, "lblJiFenCount");
    layout->addLayout(range);
    dbname = NewGrid(QStringLiteral("dbname"), page);
    layout->addWidget(dbname, 1);
    addCommandRow(page, *layout,
                  {&bsSkinButton1, "bsSkinButton1", &bsSkinButton6, "bsSkinButton6",
                   "btnImportNumbers1", &bsSkinButton2, "bsSkinButton2"});
    return page;
}

QWidget *Tjfdcform::buildBalancePage()
{
    auto *page = vcl::named(new QWidget(this), "bsSkinTabSheet2");
    auto *layout = new QVBoxLayout(page);
    auto *kinds = new QHBoxLayout;
    RadioButton1 = vcl::named(new QRadioButton(StoredValueCard, page), "RadioButton1");
    RadioButton2 = vcl::named(new QRadioButton(CountCard, page), "RadioButton2");
    RadioButton3 = vcl::named(new QRadioButton(QStringLiteral("全部"), page), "RadioButton3");
    RadioButton3->setChecked(true);
    for (QRadioButton *kind : {RadioButton1, RadioButton2, RadioButton3})
        kinds->addWidget(kind);
    kinds->addStretch();
    layout->addLayout(kinds);
    auto *range = new QHBoxLayout;
    bsSkinStdLabel1 = vcl::named(new QLabel(QStringLiteral("金额"), page), "bsSkinStdLabel1");
    bsSkinSpinEdit1 = spinEdit(page, "bsSkinSpinEdit1", 0);
    bsSkinSpinEdit2 = spinEdit(page, "bsSkinSpinEdit2", 1000);
    range->addWidget(bsSkinStdLabel1);
    range->addWidget(new QLabel(QStringLiteral("大于"), page));
    range->addWidget(bsSkinSpinEdit1);
    range->addWidget(new QLabel(QStringLiteral("并且小于"), page));
    range->addWidget(bsSkinSpinEdit2);
    bsSkinButton3 = vcl::button(QStringLiteral("查询"), "bsSkinButton3", page);
    range->addWidget(bsSkinButton3);
    range->addStretch();
    bsSkinStdLabel3 = countRow(page, *range, "bsSkinStdLabel3");
    layout->addLayout(range);
    bsSkinDBGrid1 = NewGrid(QStringLiteral("bsSkinDBGrid1"), page);
    layout->addWidget(bsSkinDBGrid1, 1);
    addCommandRow(page, *layout,
                  {&bsSkinButton4, "bsSkinButton4", &bsSkinButton105, "bsSkinButton105",
                   "btnImportNumbers2", &bsSkinButton5, "bsSkinButton5"});
    return page;
}

QWidget *Tjfdcform::buildConsumptionPage()
{
    auto *page = vcl::named(new QWidget(this), "bsSkinTabSheet3");
    auto *layout = new QVBoxLayout(page);
    auto *kinds = new QHBoxLayout;
    RadioButton4 = vcl::named(new QRadioButton(QStringLiteral("最近消费"), page), "RadioButton4");
    RadioButton5 = vcl::named(new QRadioButton(QStringLiteral("最早消费"), page), "RadioButton5");
    RadioButton6 = vcl::named(new QRadioButton(QStringLiteral("一直未消费"), page), "RadioButton6");
    RadioButton4->setChecked(true);
    for (QRadioButton *kind : {RadioButton4, RadioButton5, RadioButton6})
        kinds->addWidget(kind);
    bsSkinButton7 = vcl::button(QStringLiteral("刷新"), "bsSkinButton7", page);
    kinds->addWidget(bsSkinButton7);
    kinds->addStretch();
    layout->addLayout(kinds);
    bsSkinDBGrid2 = NewGrid(QStringLiteral("bsSkinDBGrid2"), page);
    layout->addWidget(bsSkinDBGrid2, 1);
    addCommandRow(page, *layout,
                  {&bsSkinButton8, "bsSkinButton8", &bsSkinButton10, "bsSkinButton10",
                   "btnImportNumbers3", &bsSkinButton9, "bsSkinButton9"});
    return page;
}

void Tjfdcform::addCommandRow(QWidget *page, QBoxLayout &layout, const CommandNames &names)
{
    auto *row = new QHBoxLayout;
    *names.exportButton = vcl::button(QStringLiteral("导出"), names.exportName, page);
    *names.selectAll = vcl::button(QStringLiteral("全选"), names.selectAllName, page);
    // importButtons collects the import button of every page, so FormShow can enable or disable
    // them together.
    auto *import = vcl::button(QStringLiteral("导入号码"), names.importName, page);
    import->setMenu(importMenu);
    importButtons << import;
    *names.close = vcl::button(QStringLiteral("退出"), names.closeName, page);
    row->addStretch();
    for (QPushButton *button : {*names.exportButton, *names.selectAll, import, *names.close})
        row->addWidget(button);
    layout.addLayout(row);
}

// A dataset without a connection is skipped, and a database error is shown rather than thrown.
// Callers then check active() before they read a record count.
void Tjfdcform::openQuery(TDataset &query, const QString &sql, const QVariantList &values)
{
    if (!query.connection())
        return;
    try {
        query.open(sql, values);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
}

// Called once, from the constructor. The points and balance queries use the spin boxes' defaults
// of 0 and 1000, and the consumption query uses the preselected 最近消费 option.
void Tjfdcform::FormCreate()
{
    btnRefreshJifenClick();
    bsSkinButton3Click();
    bsSkinButton7Click();
}

void Tjfdcform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, not only the first, so a change of rights or of the hide
    // setting applies the next time the dialog opens.
    FormShow();
}

void Tjfdcform::FormShow()
{
    // Numbers are hidden when the main window hides them and the operator lacks the right to show
    // mobile numbers.
    m_numbersHidden =
        MainWindowState.HideNumbers && !HasRight(Right::DeleteMemberAndShowMobile);
    // A number import would bring the hidden numbers out.
    for (QPushButton *import : importButtons)
        import->setEnabled(!m_numbersHidden);
    hideMobileColumns();
}

void Tjfdcform::hideMobileColumns()
{
    // Columns are only ever hidden here, never shown again.
    if (!m_numbersHidden)
        return;
    // The mobile column sj sits at index 3 in the points list (khmc, hyjf, xb, sj). It is at index
    // 4 in the balance list, where klx comes before it, and at index 3 in the bill list.
    dbname->setColumnHidden(3, true);
    bsSkinDBGrid1->setColumnHidden(4, true);
    bsSkinDBGrid2->setColumnHidden(3, true);
}

// Leaves only the given tab visible and current, and gives the dialog the new caption.
void Tjfdcform::ShowOnlyPage(int index, const QString &caption)
{
    for (int page = 0; page < bsSkinPageControl1->count(); ++page)
        bsSkinPageControl1->setTabVisible(page, page == index);
    bsSkinPageControl1->setCurrentIndex(index);
    setWindowTitle(caption);
}

void Tjfdcform::btnRefreshJifenClick()
{
    // Both bounds are exclusive. With the defaults 0 and 1000, a member with exactly 1000 points
    // is left out.
    openQuery(ADOQuery1,
              QStringLiteral("SELECT %1 FROM Custom WHERE hyjf > ? AND hyjf < ?")
                  .arg(selectList(PointsColumns)),
              {edtjifen->value(), edtjifen1->value()});
    // The count reads 0 when the query could not be opened.
    lblJiFenCount->setText(QString::number(ADOQuery1.active() ? ADOQuery1.recordCount() : 0));
}

void Tjfdcform::bsSkinButton3Click()
{
    // The spin values are whole currency units (or uses) against the money column.
    QString sql = QStringLiteral("SELECT %1 FROM Custom WHERE knje > ? AND knje < ?")
                      .arg(selectList(BalanceColumns));
    QVariantList values{MoneyValue(Money::fromWhole(bsSkinSpinEdit1->value())),
                        MoneyValue(Money::fromWhole(bsSkinSpinEdit2->value()))};
    // 全部 adds no kind filter. Otherwise klx is matched, as a parameter, against 计次卡 when that
    // option is checked and against 储值卡 in every other case.
    if (!RadioButton3->isChecked()) {
        sql += QStringLiteral(" AND klx = ?");
        values << (RadioButton2->isChecked() ? CountCard : StoredValueCard);
    }
    openQuery(ADOQuery2, sql, values);
    bsSkinStdLabel3->setText(QString::number(ADOQuery2.active() ? ADOQuery2.recordCount() : 0));
}

void Tjfdcform::bsSkinButton7Click()
{
    // A bill belongs to every member whose name is the bill's czy.
    if (RadioButton6->isChecked()) {
        // Lists the members with no matching bill, with xfrq filled by NULL so the grid keeps the
        // same column layout.
        openQuery(ADOQuery3,
                  QStringLiteral("SELECT %1 FROM Custom WHERE NOT EXISTS "
                                 "(SELECT 1 FROM xfxx WHERE xfxx.czy = Custom.khmc)")
                      .arg(billSelectList(QStringLiteral("NULL"))),
                  {});
        return;
    }
    // 最早消费 sorts by xfrq in ascending order; any other choice sorts newest first.
    const QString order = RadioButton5->isChecked() ? QString() : QStringLiteral(" DESC");
    // A member appears once for each matching bill, so one member can fill several rows.
    openQuery(ADOQuery3,
              QStringLiteral("SELECT %1 FROM xfxx, Custom WHERE xfxx.czy = Custom.khmc "
                             "ORDER BY xfxx.xfrq%2")
                  .arg(billSelectList(QStringLiteral("xfxx.xfrq")), order),
              {});
}

void Tjfdcform::bsSkinButton1Click()
{
    ExportFirstGridColumnsToExcel(dbname, QStringLiteral("会员积分统计"), 2);
}

void Tjfdcform::bsSkinButton4Click()
{
    ExportFirstGridColumnsToExcel(bsSkinDBGrid1, QStringLiteral("会员卡内余额统计"), 2);
}

void Tjfdcform::bsSkinButton8Click()
{
    ExportFirstGridColumnsToExcel(bsSkinDBGrid2, QStringLiteral("最近会员消费情况"), 2);
}

void Tjfdcform::bsSkinButton6Click()
{
    SelectAllGridRows(*dbname);
}

void Tjfdcform::bsSkinButton105Click()
{
    SelectAllGridRows(*bsSkinDBGrid1);
}

void Tjfdcform::bsSkinButton10Click()
{
    SelectAllGridRows(*bsSkinDBGrid2);
}

void Tjfdcform::RadioButton1Click()
{
    bsSkinStdLabel1->setText(QStringLiteral("金额"));
}

void Tjfdcform::RadioButton2Click()
{
    bsSkinStdLabel1->setText(QStringLiteral("次数"));
}

QTableView *Tjfdcform::shownGrid()
{
    QTableView *grids[] = {dbname, bsSkinDBGrid1, bsSkinDBGrid2};
    // Clamping sends an index of -1 (no current tab) to the first grid and any index past 2 to the
    // last.
    return grids[std::clamp(bsSkinPageControl1->currentIndex(), 0, 2)];
}

TDataset &Tjfdcform::shownQuery()
{
    TDataset *queries[] = {&ADOQuery1, &ADOQuery2, &ADOQuery3};
    return *queries[std::clamp(bsSkinPageControl1->currentIndex(), 0, 2)];
}

void Tjfdcform::MenuItem25Click()
{
    numbersToSms(false);
}

void Tjfdcform::MenuItem27Click()
{
    numbersToSms(true);
}

void Tjfdcform::numbersToSms(bool personalised)
{
    // Hidden numbers block the import even when the menu is reached by some other route, matching
    // the disabled buttons.
    if (m_numbersHidden)
        return;
    QTableView *grid = shownGrid();
    const QModelIndexList rows =
        grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) {
        vcl::ShowMessage(personalised
                             ? QStringLiteral("你没有选择要导入的客户资料，可以右键全选！")
                             : QStringLiteral("你没有选择要导入的客户资料，可以点击全选！"));
        return;
    }
    QStringList numbers;
    TDataset &query = shownQuery();
    // Selected grid rows are read by row number from the page's dataset. Each selected row adds
    // its sj, so a member listed several times adds the same number several times.
    for (const QModelIndex &row : rows)
        numbers << query.value(row.row(), QStringLiteral("sj")).toString();
    // Each service hook is optional and skipped when unset. The SMS page and its first notebook
    // page are brought up before the numbers go in.
    if (Services().ShowPage)
        Services().ShowPage(MainWindowPage::Sms);
    if (Services().ShowSmsNotebookPage)
        Services().ShowSmsNotebookPage(0);
    if (personalised)
        MainWindowState.SendMode = QStringLiteral("gx");
    // The mode switches before the numbers go in, so its question cannot empty them.
    if (!Services().AppendNumbersToSmsPage
        || !Services().AppendNumbersToSmsPage(personalised, numbers))
        return;
    if (personalised && Services().ShowSmsTimedSendButton)
        Services().ShowSmsTimedSendButton();
    // The dialog closes only after the numbers have reached the SMS page.
    accept();
}
