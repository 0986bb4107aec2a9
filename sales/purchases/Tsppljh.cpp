/*
 * Collects purchase lines in the temppljh work table, shown through DataModule1->adosppljhtemp,
 * and books them together as one purchase document. Lines come from the scan field, the goods
 * picker or the line editor. Each change is followed by RefreshBatchTotals, which sums quantity
 * and amount into the labels and the hidden quantity field, then reopens the grid. Confirming
 * hands the header fields and the payable amount to RunBatchPurchase. The work table is emptied
 * when the dialog opens and again in done, so each close, by accept, reject or Escape, leaves it
 * empty.
 */
#include "sales/purchases/Tsppljh.h"

#include "core/main_window_services.h"
#include "core/rights.h"
#include "core/session.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/key_preview.h"
#include "platform/vcl/named_widget.h"
#include "sales/TuFmspxfMod.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/checkout_totals.h"
#include "sales/goods_choosers.h"
#include "sales/goods_editor_openers.h"
#include "sales/goods_lines.h"
#include "sales/goods_lines_panel.h"
#include "sales/goods_search.h"
#include "sales/purchases/batch_purchase.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The grid always shows every line of the work table.
const QString AllLines = QStringLiteral("SELECT * FROM temppljh");

// All line reads go through this dataset of DataModule1.
TDataset &lines()
{
    return DataModule1->adosppljhtemp;
}

} // namespace

Tsppljh::Tsppljh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sppljh"));
    setWindowTitle(QStringLiteral("商品批量进货"));
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    LabDhao = vcl::named(new QLabel(QStringLiteral("单号："), this), "LabDhao");
    top->addWidget(LabDhao, 1);
    bsSkinCheckRadioBox1 =
        vcl::named(new QRadioButton(QStringLiteral("商品进货"), this), "bsSkinCheckRadioBox1");
    bsSkinCheckRadioBox1->setChecked(true);
    top->addWidget(bsSkinCheckRadioBox1);
    layout->addLayout(top);

    auto *header = new QGroupBox(QStringLiteral("进货信息"), this);
    auto *headerRow = new QHBoxLayout(header);
    bsSkinEdit1 = vcl::named(new QLineEdit(QStringLiteral("默认供应商"), header), "bsSkinEdit1");
    // Defaults to today's date from vcl::Now, shown as year-month-day.
    bsSkinDateEdit2 = vcl::named(new QDateEdit(vcl::Now().date(), header), "bsSkinDateEdit2");
    bsSkinDateEdit2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    bsSkinDateEdit2->setCalendarPopup(true);
    bsSkinEdit4 = vcl::named(new QLineEdit(Session.LoginOperatorName, header), "bsSkinEdit4");
    headerRow->addWidget(new QLabel(QStringLiteral("供货商："), header));
    headerRow->addWidget(bsSkinEdit1, 1);
    headerRow->addWidget(new QLabel(QStringLiteral("进货时间："), header));
    headerRow->addWidget(bsSkinDateEdit2);
    headerRow->addWidget(new QLabel(QStringLiteral("收货人："), header));
    headerRow->addWidget(bsSkinEdit4);
    layout->addWidget(header);

    auto *scanRow = new QHBoxLayout;
    const GoodsScanRow scan = AddGoodsScanRow(*scanRow, QStringLiteral("查询(回车)"), this);
    bsSkinEdit6 = scan.entry;
    btnScan = scan.button;
    layout->addLayout(scanRow);

    // The grid is bound to the lines dataset's model, so reopening the dataset refreshes it.
    const GoodsLinesGrid grid = NewGoodsLinesGrid(lines().model(), QStringLiteral("商品编号"), this);
    bsSkinDBGrid1 = grid.grid;
    m_lineColumns = grid.columns;
    layout->addWidget(bsSkinDBGrid1, 1);

    auto *lineRow = new QHBoxLayout;
    btnChooseGoods = vcl::plainButton(QStringLiteral("手动选择进货商品(F2)"), "btnChooseGoods", this);
    btnDeleteGoods = vcl::plainButton(QStringLiteral("删除商品"), "btnDeleteGoods", this);
    btnModifyGoods = vcl::plainButton(QStringLiteral("修改商品"), "btnModifyGoods", this);
    btnAddGoods = vcl::plainButton(QStringLiteral("增加新商品(F2)"), "btnAddGoods", this);
    for (QPushButton *button : {btnChooseGoods, btnDeleteGoods, btnModifyGoods, btnAddGoods})
        lineRow->addWidget(button);
    // Label3 shows the piece count and Label4 the amount.
    const GoodsLinesTotals totals = AddGoodsLinesTotals(*lineRow, "Label3", this);
    Label3 = totals.count;
    Label4 = totals.total;
    layout->addLayout(lineRow);

    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("备注："), this));
    bsSkinEdit3 = vcl::named(new QLineEdit(this), "bsSkinEdit3");
    amountRow->addWidget(bsSkinEdit3, 1);
    amountRow->addWidget(new QLabel(QStringLiteral("应付金额："), this));
    // The payable amount can be edited, but RefreshBatchTotals overwrites it after each change
    // when lines exist.
    bsSkinEdit2 = vcl::named(new QLineEdit(QStringLiteral("0"), this), "bsSkinEdit2");
    amountRow->addWidget(bsSkinEdit2);
    // This field is hidden. It holds the summed quantity, which btnConfirmClick reads as the total
    // quantity.
    bsSkinEdit5 = vcl::named(new QLineEdit(QStringLiteral("0"), this), "bsSkinEdit5");
    bsSkinEdit5->hide();
    bsSkinCheckRadioBox2 =
        vcl::named(new QCheckBox(QStringLiteral("四舍五入单据"), this), "bsSkinCheckRadioBox2");
    amountRow->addWidget(bsSkinCheckRadioBox2);
    bsSkinCheckRadioBox3 =
        vcl::named(new QCheckBox(QStringLiteral("打印小票"), this), "bsSkinCheckRadioBox3");
    // Hidden, so receipt printing is never offered here.
    bsSkinCheckRadioBox3->hide();
    layout->addLayout(amountRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnConfirm = vcl::plainButton(QStringLiteral("确认进货"), "btnConfirm", this);
    btnCancel = vcl::plainButton(QStringLiteral("   取 消 "), "btnCancel", this);
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(bsSkinEdit6, &QLineEdit::returnPressed, this, &Tsppljh::bsSkinEdit6Return);
    // The scan button opens the goods picker; it does not search the typed text.
    connect(btnScan, &QPushButton::clicked, this, &Tsppljh::btnChooseGoodsClick);
    connect(btnChooseGoods, &QPushButton::clicked, this, &Tsppljh::btnChooseGoodsClick);
    connect(btnDeleteGoods, &QPushButton::clicked, this, &Tsppljh::btnDeleteGoodsClick);
    connect(btnModifyGoods, &QPushButton::clicked, this, &Tsppljh::btnModifyGoodsClick);
    connect(bsSkinDBGrid1, &QTableView::doubleClicked, this, &Tsppljh::btnModifyGoodsClick);
    connect(btnAddGoods, &QPushButton::clicked, this, &Tsppljh::btnAddGoodsClick);
    // Toggling rounding recomputes the payable amount.
    connect(bsSkinCheckRadioBox2, &QCheckBox::clicked, this, &Tsppljh::RefreshBatchTotals);
    connect(btnConfirm, &QPushButton::clicked, this, &Tsppljh::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keys pass through previewKey, where true means handled.
    new KeyPreview(*this, [this](QKeyEvent &key) { return previewKey(key); });

    // Lines left from an earlier run are removed before the grid first opens.
    emptyLines();
    reopenLines();
}

bool Tsppljh::previewKey(QKeyEvent &key)
{
    switch (key.key()) {
    // F2 opens the picker, F4 confirms and Escape cancels, whichever widget has focus.
    case Qt::Key_F2:
        btnChooseGoodsClick();
        return true;
    case Qt::Key_F4:
        btnConfirmClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken only while the scan button has focus, and then it searches without adding
        // a line. Elsewhere previewKey returns false and leaves the key unhandled here.
        if (focusWidget() != btnScan)
            return false;
        searchGoods();
        return true;
    default:
        return false;
    }
}

void Tsppljh::emptyLines()
{
    try {
        // Errors are shown, but they do not stop the dialog from opening or closing.
        dmSMS->ExecSql(QStringLiteral("DELETE FROM temppljh"));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void Tsppljh::reopenLines()
{
    try {
        lines().open(AllLines);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

bool Tsppljh::searchGoods()
{
    const QString text = bsSkinEdit6->text();
    // Blank text is refused with a message. Otherwise the search runs, and the number of matches
    // is not checked here.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        return false;
    }
    SearchGoods(dmSMS->spADOQuery, text);
    return true;
}

void Tsppljh::bsSkinEdit6Return()
{
    try {
        if (!searchGoods())
            return;
        TDataset &goods = dmSMS->spADOQuery;
        // Exactly one match is added at once. Any other count, zero included, opens the chooser; a
        // choice reopens spADOQuery by ID and is added if found.
        if (goods.recordCount() == 1) {
            addScannedGoods();
        } else {
            const std::unique_ptr<TuFmSPshow> list(new TuFmSPshow(this));
            list->move(pos() + QPoint(150, 160));
            if (vcl::ShowModal(list.get()) == QDialog::Accepted) {
                const std::optional<QSqlRecord> chosen = list->chosenGoods();
                if (!chosen)
                    return;
                goods.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"),
                           {chosen->value(QStringLiteral("ID"))});
                if (!goods.isEmpty())
                    addScannedGoods();
            }
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The totals are refreshed and the scan field cleared on every path, including a cancelled
    // chooser or an error.
    RefreshBatchTotals();
    bsSkinEdit6->clear();
}

void Tsppljh::addScannedGoods()
{
    // Takes the first record of spADOQuery, so that query must already hold the goods to add.
    const QSqlRecord goods = dmSMS->spADOQuery.record(0);
    AddScannedGoods(*dmSMS, goods, true);
    // A goods without a purchase price makes its line free, whatever it held before.
    if (goods.value(QStringLiteral("jhdj")).isNull())
        dmSMS->ExecSql(QStringLiteral("UPDATE temppljh SET dj = 0, hjje = 0 WHERE spid = ?"),
                       {goods.value(QStringLiteral("ID")).toString()});
}

void Tsppljh::btnChooseGoodsClick()
{
    {
        // The scope destroys the picker before the totals are refreshed. PurchaseMode is set
        // before the picker is shown.
        const std::unique_ptr<TuFmuAddspXF> picker(new TuFmuAddspXF(this));
        picker->PurchaseMode = true;
        vcl::ShowModal(picker.get());
    }
    RefreshBatchTotals();
}

int Tsppljh::currentLine() const
{
    TDataset &list = lines();
    // Returns -1 when the lines are not open or are empty.
    if (!list.active() || list.isEmpty())
        return -1;
    // No current index (-1) falls back to the first line.
    const int row = std::max(0, bsSkinDBGrid1->currentIndex().row());
    // A row past the end, or one with a blank name, counts as no line.
    if (row >= list.recordCount() || list.text(row, QStringLiteral("spmc")).trimmed().isEmpty())
        return -1;
    return row;
}

void Tsppljh::btnDeleteGoodsClick()
{
    const int row = currentLine();
    if (row >= 0) {
        const QString name = lines().text(row, QStringLiteral("spmc")).trimmed();
        if (vcl::MessageBox(QStringLiteral("确认要删除商品 ") + name + QStringLiteral(" 吗?"),
                            vcl::CaptionSystem, vcl::Buttons::YesNo, vcl::Icon::Question)
            == vcl::Answer::Yes) {
            try {
                // The line is deleted by its temppljh ID. The totals and grid are refreshed even
                // when no line was chosen or the answer was No.
                dmSMS->ExecSql(QStringLiteral("DELETE FROM temppljh WHERE ID = ?"),
                               {lines().value(row, QStringLiteral("ID"))});
            } catch (const DatabaseError &error) {
                vcl::ShowError(error.message());
            }
        }
    }
    RefreshBatchTotals();
}

void Tsppljh::btnModifyGoodsClick()
{
    const int row = currentLine();
    if (row < 0)
        return;
    // ChangeGoodsLine edits the chosen row of the lines dataset, then the totals and grid are
    // refreshed.
    ChangeGoodsLine(this, lines(), row, true);
    RefreshBatchTotals();
}

void Tsppljh::btnAddGoodsClick()
{
    if (!Services().CheckRight(Right::AddGoods,
                               QStringLiteral("您没有权限增加商品资料，请联系管理。")))
        return;
    // Opens the goods editor with empty values. The lines and totals are not refreshed afterwards.
    OpenGoodsEditorToAdd(this, QString(), QString());
}

void Tsppljh::RefreshBatchTotals()
{
    try {
        const QSqlDatabase database = dmSMS->connClient.database();
        // Sums are taken only when at least one line exists. With none, the labels and the amount
        // keep their last values.
        if (RunStatement(database, QStringLiteral("SELECT ID FROM temppljh LIMIT 1")).next()) {
            QSqlQuery sums =
                RunStatement(database, QStringLiteral("SELECT SUM(sl), SUM(hjje) FROM temppljh"));
            sums.next();
            // The quantity sum is read as money and cut to its whole part; for example, a sum of
            // 12 shows as "12".
            const QString count = QString::number(StoredMoney(sums.value(0)).wholePart());
            Label3->setText(QStringLiteral("  商品数量:") + count);
            bsSkinEdit5->setText(count);
            Money amount = StoredMoney(sums.value(1));
            // Rounding applies only to the shown and payable amount, not to the stored lines.
            if (bsSkinCheckRadioBox2->isChecked())
                amount = RoundHalfUp(amount);
            bsSkinEdit2->setText(amount.toText());
            Label4->setText(QStringLiteral("  共:￥") + amount.toText());
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The grid is always reopened, so it matches the table after any change.
    reopenLines();
}

void Tsppljh::btnConfirmClick()
{
    // currentLine serves to check that at least one named line exists.
    if (currentLine() < 0) {
        vcl::MessageBox(QStringLiteral("您还没选择商品无法付款，请选择商品！"),
                        vcl::CaptionNoticeInfo);
        return;
    }
    // The payable amount must parse as money; it is not compared with the summed amount.
    const std::optional<Money> payable = Money::tryParse(bsSkinEdit2->text());
    if (!payable) {
        vcl::MessageBox(QStringLiteral("金额格式不正确！ "), vcl::CaptionNotice);
        bsSkinEdit2->setFocus();
        return;
    }
    BatchPurchaseRequest request;
    request.date = bsSkinDateEdit2->date();
    // The total quantity comes from the hidden field set by RefreshBatchTotals, which starts as
    // "0".
    request.totalQuantity = bsSkinEdit5->text().toLongLong();
    request.documentNumber = LabDhao->text();
    request.operatorName = Session.LoginOperatorName;
    request.remark = bsSkinEdit3->text();
    request.supplier = bsSkinEdit1->text();
    request.receiver = bsSkinEdit4->text();
    request.payable = *payable;
    const BatchPurchaseOutcome outcome = RunBatchPurchase(*dmSMS, *DataModule1, request);
    // A failure shows the outcome's reason, or a default text, and keeps the dialog and its lines
    // open.
    if (!outcome.committed) {
        vcl::MessageBox(outcome.reason.isEmpty() ? QStringLiteral("增加失败，请重试！！")
                                                 : outcome.reason,
                        vcl::CaptionNotice);
        reopenLines();
        return;
    }
    vcl::MessageBox(QStringLiteral("进货成功！"), vcl::CaptionNoticeInfo);
    accept();
}

// Emptying the lines here covers every way the dialog closes.
void Tsppljh::done(int result)
{
    emptyLines();
    reopenLines();
    QDialog::done(result);
}

void bsSkinButton113Click(QWidget *owner)
{
    const std::unique_ptr<Tsppljh> form(new Tsppljh(owner));
    // The document number is "JH" followed by the timestamp text. It is shown in LabDhao and
    // passed on when confirming.
    form->LabDhao->setText(QStringLiteral("JH") + TimestampText());
    vcl::ShowModal(form.get());
}
