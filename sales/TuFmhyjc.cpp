/*
 * Takes a number of uses off the desk member's count card. FillFromDesk copies the desk member's
 * label texts into the dialog, and showEvent puts the member's name into the group title. On
 * confirm, the uses are checked against the remaining count shown in knye, and the member's
 * password is asked for when one is set; then RunCountCardUse does the work. Only a committed
 * outcome clears the desk member, closes qryClient111, prints, hands over the SMS text and
 * accepts. uFmhyjc points at the dialog from construction until its destructor.
 */
#include "sales/TuFmhyjc.h"

#include "core/main_window_state.h"
#include "core/session.h"
#include "core/triggered_sms_handoff.h"
#include "data/desk_member.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/Tqrmm.h"
#include "sales/count_card_use.h"
#include "sales/receipt_print_box.h"
#include "sales/receipt_printing.h"

#include <QCheckBox>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vcl::named;

TuFmhyjc::TuFmhyjc(TdmSMS &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("uFmhyjc"));
    setWindowTitle(QStringLiteral("计次卡消费"));
    // The global pointer is set here. The destructor clears it only while it still points at this
    // dialog, so destroying an older dialog does not wipe a newer one's pointer.
    uFmhyjc = this;
    bsSkinGroupBox1 = named(new QGroupBox(this), "bsSkinGroupBox1");
    khmc = named(new QLabel(bsSkinGroupBox1), "khmc");
    knye = named(new QLabel(bsSkinGroupBox1), "knye");
    Label1 = named(new QLabel(bsSkinGroupBox1), "Label1");
    hyjf = named(new QLabel(bsSkinGroupBox1), "hyjf");
    labgsmc = named(new QLabel(bsSkinGroupBox1), "labgsmc");
    labPhone = named(new QLabel(bsSkinGroupBox1), "labPhone");
    auto *member = new QFormLayout(bsSkinGroupBox1);
    member->addRow(QStringLiteral("会员姓名："), khmc);
    member->addRow(QStringLiteral("剩余次数："), knye);
    member->addRow(QStringLiteral("消费次数："), Label1);
    member->addRow(QStringLiteral("会员积分："), hyjf);
    member->addRow(QStringLiteral("公司名称："), labgsmc);
    member->addRow(QStringLiteral("联系电话："), labPhone);

    // Starts at one use and takes nine characters at most.
    edtUses = named(new QLineEdit(QStringLiteral("1"), this), "edtUses");
    edtUses->setMaxLength(9);
    memRemark = named(new QPlainTextEdit(this), "memRemark");
    memRemark->setFixedHeight(60);
    chkPrint = named(new QCheckBox(QStringLiteral("打印消费小票"), this), "chkPrint");
    bsSkinButton1 = vcl::button(QStringLiteral("确认"), "bsSkinButton1", this);
    bsSkinButton2 = vcl::button(QStringLiteral("取消"), "bsSkinButton2", this);
    // Neither button is auto-default, so pressing Enter in the uses box presses neither confirm
    // nor cancel.
    bsSkinButton1->setAutoDefault(false);
    bsSkinButton2->setAutoDefault(false);
    auto *inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("本次消费次数："), edtUses);
    inputs->addRow(QStringLiteral("备注："), memRemark);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkPrint);
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bsSkinGroupBox1);
    layout->addLayout(inputs);
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TuFmhyjc::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    SetUpReceiptPrintBox(chkPrint, Session.AppPath, ReceiptDefaultRule::Trimmed);
}

TuFmhyjc::~TuFmhyjc()
{
    if (uFmhyjc == this)
        uFmhyjc = nullptr;
}

// Reads the desk member on each call. knye gets the knje label, and bsSkinButton1Click later
// parses it as the remaining count.
void TuFmhyjc::FillFromDesk()
{
    const DeskMemberLabels &labels = DeskMember().labels;
    khmc->setText(labels.khmc);
    knye->setText(labels.knje);
    Label1->setText(labels.hyje);
    hyjf->setText(labels.hyjf);
    labgsmc->setText(labels.labgsmc);
    labPhone->setText(labels.labPhone);
}

void TuFmhyjc::showEvent(QShowEvent *event)
{
    // The title is rebuilt from khmc at each show, so FillFromDesk must run before the dialog is
    // shown for the name to appear.
    bsSkinGroupBox1->setTitle(QStringLiteral("      【计次模式】:当前会员 ") + khmc->text());
    QDialog::showEvent(event);
}

void TuFmhyjc::refuse(const QString &text)
{
    // After a refusal, focus returns to the uses box so the user can retype.
    vcl::MessageBox(text, vcl::CaptionNoticeInfo, vcl::Buttons::Ok, vcl::Icon::Information);
    edtUses->setFocus();
}

void TuFmhyjc::bsSkinButton1Click()
{
    const std::optional<Money> uses = CountCardUses(edtUses->text());
    if (!uses) {
        refuse(CountCardUsesInvalidText);
        return;
    }
    // A remaining count that does not parse is refused like a short one. With knye "3" and 5 uses
    // it is refused; with "5" and 5 it passes, because only strictly fewer is refused.
    const std::optional<Money> remaining = Money::tryParse(knye->text().trimmed());
    if (!remaining || *remaining < *uses) {
        refuse(CountCardUsesShortText);
        return;
    }
    const ConsumptionDeskMember &desk = DeskMember();
    // The password comes after both number checks, and only when the member has one. A declined
    // prompt returns without a message and leaves the dialog open.
    if (!desk.MemberPassword.isEmpty() && !DeskMemberPasswordConfirmed(this))
        return;
    CountCardUseRequest request;
    // toLongLong turns a hyid that is not a number into 0.
    request.memberId = desk.labels.hyid.trimmed().toLongLong();
    request.cardNumber = desk.labels.hykh;
    request.memberName = khmc->text();
    request.mobile = desk.DeskMemberMobile;
    request.uses = *uses;
    request.consumedText = Label1->text();
    request.remark = memRemark->toPlainText();
    request.printReceipt = chkPrint->isChecked();
    const CountCardUseOutcome outcome = RunCountCardUse(m_module, request);
    // A rolled-back use keeps the dialog open. A failed deduction gets its own message; every
    // other failure gets the general one.
    if (!outcome.committed()) {
        qWarning().noquote() << "count-card use rolled back:" << outcome.detail;
        vcl::MessageBox(outcome.failure == CountCardUseFailure::Deduction
                            ? CountCardDeductionFailedText
                            : CountCardUseFailedText,
                        vcl::CaptionNotice);
        return;
    }
    if (outcome.clearReceiptBox)
        chkPrint->setChecked(false);
    // The desk member is cleared before printing and the SMS handoff, so those use only what the
    // outcome carries.
    DeskMember().clear();
    m_module.qryClient111.close();
    // A receipt is printed only when the outcome carries one; chkPrint is passed along with it.
    if (outcome.receipt) {
        PrintReceiptAfterCommit(*outcome.receipt,
                                MainWindowState.PrinterSettings.ReceiptPrinterName, chkPrint);
    }
    if (outcome.sms)
        HandOverTriggeredSms(outcome.sms->phone, outcome.sms->text);
    vcl::MessageBox(CountCardUseSucceededText, vcl::CaptionNotice);
    accept();
}
