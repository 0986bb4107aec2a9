/*
 * Builds and wires the checkout window for one member sale: member labels on top, the sale's lines
 * grid over tempxf with its commands and totals in the middle, the staff and credited-employee
 * grids on the right, and the action row below. The constructor only creates widgets and
 * connections. FormCreate then opens the employee dataset, empties the scratch tables yggztemp and
 * tempxf, reopens the credited and line datasets and loads the rounding default from system.ini.
 * The flag m_roundingGuard lets code tick "四舍五入单据" without recomputing totals. done empties both
 * scratch tables on every close, whatever the result.
 */
#include "sales/TuFmuCustomXF.h"

#include "core/account_state.h"
#include "core/ini_file.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/key_preview.h"
#include "platform/vcl/named_widget.h"
#include "sales/checkout_action.h"
#include "sales/goods_lines_panel.h"
#include "sales/line_value_edits.h"
#include "sales/receipt_print_box.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key of the "default rounding on" flag in the system section. FormCreate reads it and
// bsSkinCheckRadioBox3Click writes it.
const QString RoundingKey = QStringLiteral("kqsw");
const QString SystemSection = QStringLiteral("system");

QString systemIniPath()
{
    // Plain concatenation, so Session.AppPath must already end with a path separator for the file
    // to sit in the application folder.
    return Session.AppPath + QStringLiteral("system.ini");
}

} // namespace

TuFmuCustomXF::TuFmuCustomXF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmuCustomXF"));
    setWindowTitle(QStringLiteral("增加会员消费信息"));
    resize(980, 640);
    auto *layout = new QVBoxLayout(this);
    buildMemberPanel(layout);
    auto *middle = new QHBoxLayout;
    buildSalePanel(middle);
    buildStaffPanel(middle);
    layout->addLayout(middle, 1);
    buildButtons(layout);
    connectControls();
    // Keys reach previewKey through this object. Its boolean result tells whether F2, F5 or Esc
    // was taken over.
    new KeyPreview(*this, [this](QKeyEvent &key) { return previewKey(key); });
}

TuFmuCustomXF::~TuFmuCustomXF()
{
    // The pointer is cleared only while it still names this window, so destroying one window never
    // drops the pointer held for another.
    if (uFmuCustomXF == this)
        uFmuCustomXF = nullptr;
}

void TuFmuCustomXF::buildMemberPanel(QBoxLayout *layout)
{
    auto *box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *grid = new QGridLayout(box);
    int row = 0;
    int column = 0;
    // row and column are captured by reference so each call continues where the last one stopped.
    // The date row after the lambda reuses the same position.
    const auto field = [box, grid, &row, &column](const char *name, const QString &caption) {
        QLabel *value = vcl::named(new QLabel(box), name);
        grid->addWidget(new QLabel(caption, box), row, column * 2, Qt::AlignRight);
        grid->addWidget(value, row, column * 2 + 1);
        // With four caption/value pairs per row, the nine fields fill rows 0 and 1 and put LabDhao
        // at row 2, grid columns 0–1. That leaves column at 1, so the date caption lands in grid
        // column 2, its edit in column 3, and bsSkinLabel6 spans columns 4 to 7.
        if (++column == 4) {
            column = 0;
            ++row;
        }
        return value;
    };
    khmc = field("khmc", QStringLiteral("会员姓名："));
    khmc->setStyleSheet(QStringLiteral("color: red;"));
    labPhone = field("labPhone", QStringLiteral("联系电话："));
    hyjf = field("hyjf", QStringLiteral("会员积分："));
    hyje = field("hyje", QStringLiteral("累计金额："));
    labgsmc = field("labgsmc", QStringLiteral("公司名称："));
    kajb = field("kajb", QStringLiteral("会员卡级别："));
    Label14 = field("Label14", QStringLiteral("会员卡的类型："));
    Label1 = field("Label1", QStringLiteral("折扣："));
    LabDhao = field("LabDhao", QStringLiteral("单据编号："));
    grid->addWidget(new QLabel(QStringLiteral("消费日期："), box), row, column * 2,
                    Qt::AlignRight);
    bsSkinDateEdit2 = vcl::named(new QDateEdit(box), "bsSkinDateEdit2");
    bsSkinDateEdit2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    bsSkinDateEdit2->setCalendarPopup(true);
    grid->addWidget(bsSkinDateEdit2, row, column * 2 + 1);
    bsSkinLabel6 = vcl::named(new QLabel(box), "bsSkinLabel6");
    grid->addWidget(bsSkinLabel6, row, column * 2 + 2, 1, 4);
    layout->addWidget(box);
}

void TuFmuCustomXF::buildSalePanel(QBoxLayout *layout)
{
    auto *panel = new QVBoxLayout;
    auto *scanRow = new QHBoxLayout;
    const GoodsScanRow scan = AddGoodsScanRow(*scanRow, QStringLiteral("(回车)"), this);
    bsSkinEdit6 = scan.entry;
    btnScan = scan.button;
    bsSkinLabel8 = vcl::named(new QLabel(this), "bsSkinLabel8");
    scanRow->addWidget(bsSkinLabel8);
    panel->addLayout(scanRow);

    // The lines grid shows spxfADOQuery's model, the dataset that reopenLines fills from tempxf.
    // m_lineColumns keeps the column model the helper made for it.
    const GoodsLinesGrid grid =
        NewGoodsLinesGrid(dmSMS->spxfADOQuery.model(), QStringLiteral("商品序号"), this);
    bsSkinDBGrid1 = grid.grid;
    m_lineColumns = grid.columns;
    panel->addWidget(bsSkinDBGrid1, 1);

    auto *lineRow = new QHBoxLayout;
    btnChooseGoods = vcl::plainButton(QStringLiteral("选择销售商品(F2)"), "btnChooseGoods", this);
    btnModifyGoods = vcl::plainButton(QStringLiteral("修改商品"), "btnModifyGoods", this);
    btnDeleteGoods = vcl::plainButton(QStringLiteral("删除商品"), "btnDeleteGoods", this);
    btnGift = vcl::plainButton(QStringLiteral("（赠）"), "btnGift", this);
    for (QPushButton *button : {btnChooseGoods, btnModifyGoods, btnDeleteGoods, btnGift})
        lineRow->addWidget(button);
    const GoodsLinesTotals totals = AddGoodsLinesTotals(*lineRow, "Label5", this);
    Label5 = totals.count;
    Label4 = totals.total;
    panel->addLayout(lineRow);

    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("应收金额："), this));
    // The amount due starts at "0". showTotals overwrites it on each refresh, so a hand-typed
    // amount survives only until the next line change.
    bsSkinEdit1 = vcl::named(new QLineEdit(QStringLiteral("0"), this), "bsSkinEdit1");
    InstallNumberKeyFilter(bsSkinEdit1, true);
    amountRow->addWidget(bsSkinEdit1);
    amountRow->addWidget(new QLabel(QStringLiteral("备注："), this));
    bsSkinEdit2 = vcl::named(new QLineEdit(this), "bsSkinEdit2");
    amountRow->addWidget(bsSkinEdit2, 1);
    panel->addLayout(amountRow);

    auto *boxRow = new QHBoxLayout;
    const auto tick = [this, boxRow](const char *name, const QString &caption) {
        auto *box = vcl::named(new QCheckBox(caption, this), name);
        boxRow->addWidget(box);
        return box;
    };
    // This box starts with no caption; FormCreate writes the points rate into it and hides it when
    // there is no points system.
    bsSkinCheckRadioBox1 = tick("bsSkinCheckRadioBox1", QString());
    bsSkinCheckRadioBox6 = tick("bsSkinCheckRadioBox6", QStringLiteral("打印消费小票"));
    bsSkinCheckRadioBox2 = tick("bsSkinCheckRadioBox2", QStringLiteral("四舍五入单据"));
    bsSkinCheckRadioBox3 = tick("bsSkinCheckRadioBox3", QStringLiteral("默认开启 【四舍五入】"));
    boxRow->addStretch(1);
    panel->addLayout(boxRow);
    layout->addLayout(panel, 3);
}

void TuFmuCustomXF::buildStaffPanel(QBoxLayout *layout)
{
    auto *panel = new QVBoxLayout;
    auto *staff = new QGroupBox(QStringLiteral("公司人员情况-------双击增加"), this);
    auto *staffLayout = new QVBoxLayout(staff);
    bsSkinDBGrid3 = NewGrid(QStringLiteral("bsSkinDBGrid3"), staff);
    // The staff grid lists the employees that FormCreate loads into adotempyg, showing Emp_Name
    // and Job under Chinese captions.
    m_staffColumns = new NumberedColumnsModel(dmSMS->adotempyg.model(), QStringLiteral("序号"),
                                              {{QStringLiteral("Emp_Name"), QStringLiteral("姓名")},
                                               {QStringLiteral("Job"), QStringLiteral("职务")}},
                                              this);
    bsSkinDBGrid3->setModel(m_staffColumns);
    staffLayout->addWidget(bsSkinDBGrid3);
    panel->addWidget(staff, 1);

    auto *credited = new QGroupBox(QStringLiteral("参与员工"), this);
    auto *creditedLayout = new QVBoxLayout(credited);
    creditedLayout->addWidget(new QLabel(QStringLiteral("工资提成"), credited));
    bsSkinDBGrid2 = NewGrid(QStringLiteral("bsSkinDBGrid2"), credited);
    // The credited grid reads adoygtepm, showing each credited employee's name (ygmc) and
    // commission rate (gzl).
    m_creditedColumns = new NumberedColumnsModel(
        dmSMS->adoygtepm.model(), QStringLiteral("序号"),
        {{QStringLiteral("ygmc"), QStringLiteral("姓名")},
         {QStringLiteral("gzl"), QStringLiteral("提成率")}},
        this);
    bsSkinDBGrid2->setModel(m_creditedColumns);
    creditedLayout->addWidget(bsSkinDBGrid2);
    auto *creditedButtons = new QHBoxLayout;
    btnDeleteEmployee = vcl::plainButton(QStringLiteral("删除销售员"), "btnDeleteEmployee", credited);
    btnChangeRate = vcl::plainButton(QStringLiteral("修改提成比例"), "btnChangeRate", credited);
    creditedButtons->addWidget(btnDeleteEmployee);
    creditedButtons->addWidget(btnChangeRate);
    creditedLayout->addLayout(creditedButtons);
    panel->addWidget(credited, 1);
    layout->addLayout(panel, 1);
}

void TuFmuCustomXF::buildButtons(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    btnAddCustom = vcl::plainButton(QStringLiteral("增加会员(F5)"), "btnAddCustom", this);
    row->addWidget(btnAddCustom);
    row->addStretch(1);
    Action1 = vcl::named(new QAction(QStringLiteral("确认收款"), this), "Action1");
    // The action is added to the dialog as well as to the tool button, which takes its text from
    // it and triggers it. Checkout itself runs in CheckoutAction1.
    addAction(Action1);
    btnAction1 = vcl::named(new QToolButton(this), "btnAction1");
    btnAction1->setDefaultAction(Action1);
    btnAction1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnAction1->setMinimumWidth(100);
    row->addWidget(btnAction1);
    btnCancel = vcl::plainButton(QStringLiteral("   取 消 "), "btnCancel", this);
    row->addWidget(btnCancel);
    layout->addLayout(row);
}

void TuFmuCustomXF::connectControls()
{
    // Enter in the scan edit and the scan button share one handler. Double clicks reuse button
    // handlers: on the lines grid the one for editing a line, on the credited grid the one for
    // removing an employee.
    connect(bsSkinEdit6, &QLineEdit::returnPressed, this, &TuFmuCustomXF::bsSkinEdit6Return);
    connect(Action1, &QAction::triggered, this, [this] { CheckoutAction1(*this); });
    connect(btnScan, &QPushButton::clicked, this, &TuFmuCustomXF::bsSkinEdit6Return);
    connect(btnChooseGoods, &QPushButton::clicked, this, &TuFmuCustomXF::btnChooseGoodsClick);
    connect(btnModifyGoods, &QPushButton::clicked, this, &TuFmuCustomXF::btnModifyGoodsClick);
    connect(bsSkinDBGrid1, &QAbstractItemView::doubleClicked, this,
            &TuFmuCustomXF::btnModifyGoodsClick);
    connect(btnDeleteGoods, &QPushButton::clicked, this, &TuFmuCustomXF::btnDeleteGoodsClick);
    connect(btnGift, &QPushButton::clicked, this, &TuFmuCustomXF::btnGiftClick);
    connect(bsSkinEdit1, &QLineEdit::textEdited, this, &TuFmuCustomXF::bsSkinEdit1Edited);
    connect(bsSkinDBGrid3, &QAbstractItemView::doubleClicked, this,
            &TuFmuCustomXF::bsSkinDBGrid3DblClick);
    connect(bsSkinDBGrid2, &QAbstractItemView::doubleClicked, this,
            &TuFmuCustomXF::btnDeleteEmployeeClick);
    connect(btnDeleteEmployee, &QPushButton::clicked, this,
            &TuFmuCustomXF::btnDeleteEmployeeClick);
    connect(btnChangeRate, &QPushButton::clicked, this, &TuFmuCustomXF::btnChangeRateClick);
    // Box 2 listens to toggled, which also fires on setChecked from code, hence m_roundingGuard.
    // Box 3 listens to clicked, which setChecked never emits, so FormCreate's setChecked does not
    // rewrite system.ini.
    connect(bsSkinCheckRadioBox2, &QCheckBox::toggled, this,
            &TuFmuCustomXF::bsSkinCheckRadioBox2Click);
    connect(bsSkinCheckRadioBox3, &QCheckBox::clicked, this,
            &TuFmuCustomXF::bsSkinCheckRadioBox3Click);
    connect(btnCancel, &QPushButton::clicked, this, &TuFmuCustomXF::btnCancelClick);
    connect(btnAddCustom, &QPushButton::clicked, this, [] { Services().AddCustom(); });
}

void TuFmuCustomXF::FormCreate()
{
    // With no points system the points-rate box is hidden, but its text is still set below.
    bsSkinCheckRadioBox1->setVisible(!MainWindowState.NoPointsSystem);
    // All database steps share one try. If opening the employee list fails, the scratch tables are
    // not emptied and neither dataset is reopened. The error is shown and the non-database setup
    // below still runs.
    try {
        dmSMS->adotempyg.open(QStringLiteral("SELECT * FROM E_Emp_Data WHERE inorout = 0"));
        emptyScratchTables();
        reopenCredited();
        reopenLines();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // A factor of zero or less falls back to 1, which avoids dividing by zero. For example, factor
    // 0.5 reads "当前消费2元获得1积分", and factor 0 reads "当前消费1元获得1积分".
    const double factor = Account.PointsFactor > 0 ? Account.PointsFactor : 1.0;
    bsSkinCheckRadioBox1->setText(QStringLiteral("当前消费") + QString::number(1.0 / factor)
                                  + QStringLiteral("元获得1积分"));
    bsSkinEdit1->setEnabled(AccountSettings.ManualPriceEdit);
    SetUpReceiptPrintBox(bsSkinCheckRadioBox6, Session.AppPath, ReceiptDefaultRule::Exact);
    // A missing key or file reads as false, so rounding starts off.
    const bool roundingOn = IniFile(systemIniPath()).readBool(SystemSection, RoundingKey, false);
    bsSkinCheckRadioBox3->setChecked(roundingOn);
    // Without the guard, the toggled signal would recompute totals from tempxf while the window is
    // still being set up.
    m_roundingGuard = true;
    bsSkinCheckRadioBox2->setChecked(roundingOn);
    m_roundingGuard = false;
}

void TuFmuCustomXF::bsSkinCheckRadioBox2Click()
{
    if (!m_roundingGuard)
        RefreshTotalsAsTicked();
}

// Writes the new state to system.ini at once. If writeBool or updateFile fails, an error box is
// shown and the rest still runs.
void TuFmuCustomXF::bsSkinCheckRadioBox3Click()
{
    const bool on = bsSkinCheckRadioBox3->isChecked();
    IniFile ini(systemIniPath());
    if (!ini.writeBool(SystemSection, RoundingKey, on) || !ini.updateFile())
        vcl::MessageBox(QStringLiteral("“默认开启四舍五入”保存失败：无法写入 %1。")
                            .arg(systemIniPath()),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
    // Unticking the default leaves "四舍五入单据" as it is; only ticking forces it on.
    if (!on)
        return;
    // The guard means box 2 is ticked without refreshing, so the shown totals stay unrounded until
    // the next refresh.
    m_roundingGuard = true;
    bsSkinCheckRadioBox2->setChecked(true);
    m_roundingGuard = false;
}

bool TuFmuCustomXF::previewKey(QKeyEvent &key)
{
    switch (key.key()) {
    // F2 calls the handler directly, while F5 clicks the button so it runs the connected AddCustom
    // lambda. Esc goes through reject, and so through done.
    case Qt::Key_F2:
        btnChooseGoodsClick();
        return true;
    case Qt::Key_F5:
        btnAddCustom->click();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        // Any other key is left for normal handling.
        return false;
    }
}

void TuFmuCustomXF::btnCancelClick()
{
    reject();
}

void TuFmuCustomXF::emptyScratchTables()
{
    // yggztemp is emptied first. If that statement throws, tempxf is left as it was.
    dmSMS->ExecSql(QStringLiteral("DELETE FROM yggztemp"));
    dmSMS->ExecSql(QStringLiteral("DELETE FROM tempxf"));
}

void TuFmuCustomXF::done(int result)
{
    // Every close path ends here: accept, cancel, Esc, or an exec result set by checkout. A
    // database error is shown, but the dialog still closes.
    try {
        emptyScratchTables();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    QDialog::done(result);
}
