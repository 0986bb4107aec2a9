/*
 * Shows a dialog for returning one sold bill: the bill's header values as labels, its lines from
 * the xfsp table in a grid, and fields for entering the return. The constructor builds every
 * control from its own copy of the ReturnedBill and then loads the lines. The confirm button
 * checks the operator password first. Only then does it build a BillReturnRequest from the entry
 * fields and pass it to RunBillReturn. The outcome decides whether the dialog accepts, rejects or
 * stays open. The two data modules are held by reference, so they must outlive the dialog.
 */
#include "sales/TFdjth.h"

#include "core/session.h"
#include "data/database_error.h"
#include "data/dataset.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

namespace {

// The bill's lines as the grid shows them.
const QList<std::pair<QString, QString>> &lineColumns()
{
    // Maps column names to grid captions, in display order. The function-local static is built on
    // the first call and shared by every dialog afterwards.
    static const QList<std::pair<QString, QString>> columns{
        {QStringLiteral("xfid"), QStringLiteral("单号")},
        {QStringLiteral("sj"), QStringLiteral("时间")},
        {QStringLiteral("spid"), QStringLiteral("商品编号")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("sl"), QStringLiteral("数量")},
        {QStringLiteral("hjje"), QStringLiteral("金额")},
        {QStringLiteral("dzl"), QStringLiteral("折扣")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("bz"), QStringLiteral("备注")},
    };
    return columns;
}

} // namespace

TFdjth::TFdjth(TdmSMS &module, TDataModule1 &records, const ReturnedBill &bill, QWidget *parent)
    : QDialog(parent), m_module(module), m_records(records), m_bill(bill)
{
    setObjectName(QStringLiteral("Fdjth"));
    setWindowTitle(QStringLiteral("退单管理"));
    resize(900, 640);

    auto *billBox = new QGroupBox(QStringLiteral("单据信息"), this);
    auto *billFields = new QGridLayout(billBox);
    // Each value label goes one grid column to the right of its caption. So column 0 fields take
    // grid columns 0 and 1, and column 1 fields take grid columns 2 and 3.
    const auto field = [billBox, billFields](const char *name, const QString &caption,
                                             const QString &value, int row, int column) {
        QLabel *label = named(new QLabel(value, billBox), name);
        billFields->addWidget(new QLabel(caption, billBox), row, column * 2);
        billFields->addWidget(label, row, column * 2 + 1);
        return label;
    };
    khmc = field("khmc", QStringLiteral("单据编号："), bill.fdid, 0, 0);
    labgsmc = field("labgsmc", QStringLiteral("会员名称："), bill.memberName, 0, 1);
    Label2 = field("Label2", QStringLiteral("消费方式："), bill.xffs, 1, 0);
    hyjf = field("hyjf", QStringLiteral("付款类型："), bill.jetype, 1, 1);
    Label3 = field("Label3", QStringLiteral("消费金额："), bill.xfje.toText(), 2, 0);
    Label4 = field("Label4", QStringLiteral("找补金额："), bill.sdjf.toText(), 2, 1);
    // The received amount is not a raw field of the bill; it is derived by ReceivedText from the
    // whole bill.
    Label1 = field("Label1", QStringLiteral("实收金额："), ReceivedText(bill), 3, 0);
    // The member number sits in the free cell of row 3 (grid columns 2 and 3), beside the received
    // amount. It is read-only like the labels.
    edthyid = named(new QLineEdit(bill.memberId, billBox), "edthyid");
    edthyid->setReadOnly(true);
    billFields->addWidget(new QLabel(QStringLiteral("会员编号："), billBox), 3, 2);
    billFields->addWidget(edthyid, 3, 3);
    billFields->setColumnStretch(1, 1);
    billFields->setColumnStretch(3, 1);

    bsSkinDBGrid1 = NewGrid(QStringLiteral("bsSkinDBGrid1"), this);

    bsSkinGroupBox1 = named(
        new QGroupBox(QStringLiteral("退单信息  【消单退款-销售员的业绩同时也会较少】"), this),
        "bsSkinGroupBox1");
    auto *entry = new QGridLayout(bsSkinGroupBox1);
    // The refund amount comes from RefundAmount(bill) and is read-only, so the user cannot change
    // it. It is also not copied into the request below.
    CurrencyEdit1 = named(new QLineEdit(RefundAmount(bill).toText(), bsSkinGroupBox1),
                          "CurrencyEdit1");
    CurrencyEdit1->setReadOnly(true);
    bsSkinComboBox1 = named(new QComboBox(bsSkinGroupBox1), "bsSkinComboBox1");
    // RefundWays gives the choices for this bill, and the first one is preselected.
    bsSkinComboBox1->addItems(RefundWays(bill));
    bsSkinComboBox1->setCurrentIndex(0);
    // The return number is "TD" followed by TimestampText(), fixed when the dialog is built. It is
    // sent as request.returnNumber.
    bsSkinEdit1 = named(new QLineEdit(QStringLiteral("TD") + TimestampText(), bsSkinGroupBox1),
                        "bsSkinEdit1");
    bsSkinEdit1->setReadOnly(true);
    // The returner starts as the login operator's name but stays editable. The request's
    // operatorName is taken separately from Session.CurrentOperator.
    bsSkinEdit2 = named(new QLineEdit(Session.LoginOperatorName, bsSkinGroupBox1),
                        "bsSkinEdit2");
    bsSkinDateEdit1 = named(new QDateEdit(vcl::Now().date(), bsSkinGroupBox1),
                            "bsSkinDateEdit1");
    bsSkinDateEdit1->setCalendarPopup(true);
    bsSkinDateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtCRemark = named(new QPlainTextEdit(bsSkinGroupBox1), "edtCRemark");
    edtCRemark->setFixedHeight(60);
    Edit1 = named(new QLineEdit(bsSkinGroupBox1), "Edit1");
    // The typed password is masked. It is checked only when 确认 is pressed.
    Edit1->setEchoMode(QLineEdit::Password);
    const auto add = [this, entry](const QString &caption, QWidget *widget, int row, int column) {
        entry->addWidget(new QLabel(caption, bsSkinGroupBox1), row, column * 2);
        entry->addWidget(widget, row, column * 2 + 1);
    };
    add(QStringLiteral("退款金额："), CurrencyEdit1, 0, 0);
    add(QStringLiteral("退款方式："), bsSkinComboBox1, 0, 1);
    add(QStringLiteral("退单单号："), bsSkinEdit1, 1, 0);
    add(QStringLiteral("退货人："), bsSkinEdit2, 1, 1);
    add(QStringLiteral("退款日期："), bsSkinDateEdit1, 2, 0);
    add(QStringLiteral("操作员密码："), Edit1, 2, 1);
    entry->addWidget(new QLabel(QStringLiteral("退款原因："), bsSkinGroupBox1), 3, 0);
    // The reason field spans grid columns 1 to 3, under both entry columns.
    entry->addWidget(edtCRemark, 3, 1, 1, 3);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);

    bsSkinButton1 = vcl::button(QStringLiteral("确认"), "bsSkinButton1", this);
    bsSkinButton2 = vcl::button(QStringLiteral("取消"), "bsSkinButton2", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {bsSkinButton1, bsSkinButton2}) {
        // With autoDefault off, neither button becomes the dialog's default on focus. So pressing
        // Enter in a field does not press 确认.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(billBox);
    layout->addWidget(bsSkinDBGrid1, 1);
    layout->addWidget(bsSkinGroupBox1);
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFdjth::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, because it fills bsSkinDBGrid1, which must already exist.
    showLines();
}

TFdjth::~TFdjth() = default;

void TFdjth::showLines()
{
    // Each call replaces the dataset and drops the previous one. It uses the module's client
    // connection.
    m_lines = std::make_unique<TDataset>(QStringLiteral("djthLines"), &m_module.connClient);
    try {
        // The lines are selected by the bill number (fdid), which is bound as the query parameter.
        m_lines->open(QStringLiteral("SELECT * FROM xfsp WHERE xfid = ? ORDER BY ID"),
                      {m_bill.fdid});
        m_lines->recordCount();
    } catch (const DatabaseError &error) {
        // On a database error only the message is shown. The grid gets no columns, but the dialog
        // still opens.
        vcl::ShowError(error.message());
        return;
    }
    // The grid shows only the mapped columns, in the order lineColumns lists them.
    ShowGridColumnsInOrder(bsSkinDBGrid1, m_lines->model(), lineColumns());
    bsSkinDBGrid1->setWordWrap(false);
}

void TFdjth::bsSkinButton1Click()
{
    bool matches = false;
    try {
        // A database error during the password check shows its message and ends the click; nothing
        // is written.
        matches = OperatorPasswordMatches(m_module, Edit1->text());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // On a wrong password nothing is written. Focus returns to the password field so the user can
    // retype it.
    if (!matches) {
        vcl::MessageBox(BillReturnWrongPasswordText, vcl::CaptionNotice);
        Edit1->setFocus();
        return;
    }
    BillReturnRequest request;
    request.billNumber = m_bill.fdid;
    request.refundWay = bsSkinComboBox1->currentText();
    request.reason = edtCRemark->toPlainText();
    request.returnNumber = bsSkinEdit1->text();
    request.returner = bsSkinEdit2->text();
    request.returnDate = bsSkinDateEdit1->date();
    request.operatorName = Session.CurrentOperator;
    // All writing happens inside RunBillReturn. This method only maps its result to a message and
    // to how the dialog closes.
    const BillReturnOutcome outcome = RunBillReturn(m_module, m_records, request);
    switch (outcome.result) {
    case BillReturnResult::Committed:
        vcl::MessageBox(BillReturnSucceededText, vcl::CaptionNoticeInfo);
        // Goods that no longer exist are named in one extra notice, joined by "、", after the
        // success message.
        if (!outcome.goneGoods.isEmpty())
            vcl::MessageBox(QStringLiteral("以下商品已被删除，未退回库存：") +
                                outcome.goneGoods.join(QStringLiteral("、")),
                            vcl::CaptionNotice);
        accept();
        return;
    case BillReturnResult::AlreadyReturned:
        vcl::MessageBox(BillAlreadyReturnedText, vcl::CaptionNotice);
        // A bill that is already returned cannot be returned again, so the dialog closes as
        // rejected.
        reject();
        return;
    case BillReturnResult::AppendFailed:
        vcl::MessageBox(BillReturnAppendFailedText, vcl::CaptionNotice);
        // The dialog stays open with the entered values, so the user can try again.
        return;
    case BillReturnResult::Failed:
        // The detail goes only to the warning log; the user sees the general failure text and the
        // dialog stays open.
        qWarning().noquote() << "bill return rolled back:" << outcome.detail;
        vcl::MessageBox(BillReturnFailedText, vcl::CaptionNotice);
        return;
    }
}
