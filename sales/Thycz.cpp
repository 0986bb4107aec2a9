/*
 * Recharges a member card. The operator finds a member by typed text, a card read or the chooser.
 * loadMember refuses some members and looks up their scheme in kyhzl, and applyScheme fills the
 * paid and credited boxes from it. Typing a paid amount recomputes the credited amount at m_rate,
 * except while m_loading is set during scheme loading. On count cards "赠送次数" overrides the
 * credited uses and keeps the computed value in m_creditedBeforeBonus. Saving builds a
 * RechargeRequest from the boxes and m_memberId, which is 0 while no member is loaded, then runs
 * RunRecharge and prints and hands over a message as its outcome says.
 */
#include "sales/Thycz.h"

#include "core/main_window_state.h"
#include "core/session.h"
#include "core/triggered_sms_handoff.h"
#include "customers/Tkhzlshow.h"
#include "customers/member_seams.h"
#include "data/database_error.h"
#include "data/member_search.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/line_value_edits.h"
#include "sales/receipt_print_box.h"
#include "sales/receipt_printing.h"
#include "sales/recharge_transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <memory>

using vcl::named;

namespace {

// applyScheme swaps between these two captions: money for ordinary cards, uses for count cards.
const QString CreditedCaption = QStringLiteral("实际金额：");
const QString UsesCaption = QStringLiteral("冲入次数：");

// The member fields are filled by loadMember, never typed.
QLineEdit *readOnlyField(const char *name, QWidget *parent)
{
    auto *field = named(new QLineEdit(parent), name);
    field->setReadOnly(true);
    return field;
}

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

} // namespace

Thycz::Thycz(TdmSMS &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("hycz"));
    setWindowTitle(QStringLiteral("会员充值"));
    buildControls();
    // The print box's starting state comes from the application path under the Trimmed rule.
    SetUpReceiptPrintBox(chkPrint, Session.AppPath, ReceiptDefaultRule::Trimmed);
}

void Thycz::buildControls()
{
    edtSearch = named(new QLineEdit(this), "edtSearch");
    btnSearch = vcl::button(QStringLiteral("查询(回车)"), "btnSearch", this);
    btnIC = vcl::button(QStringLiteral("IC"), "btnIC", this);
    hykh = readOnlyField("hykh", this);
    khmc = readOnlyField("khmc", this);
    knye = readOnlyField("knye", this);
    yhfs = readOnlyField("yhfs", this);
    edtPaid = named(new QLineEdit(this), "edtPaid");
    // Both amount boxes take at most 12 characters, and the number key filter below restricts what
    // can be typed.
    edtPaid->setMaxLength(12);
    lblCredited = named(new QLabel(CreditedCaption, this), "lblCredited");
    edtCredited = named(new QLineEdit(this), "edtCredited");
    edtCredited->setMaxLength(12);
    btnBonus = vcl::button(QStringLiteral("赠送次数"), "btnBonus", this);
    // The bonus button appears only for count cards. lblKind stays hidden but holds the kind that
    // is sent with the request.
    btnBonus->hide();
    memRemark = named(new QPlainTextEdit(this), "memRemark");
    memRemark->setFixedHeight(60);
    chkPrint = named(new QCheckBox(QStringLiteral("打印充值小票"), this), "chkPrint");
    btnSave = vcl::button(QStringLiteral("保存"), "btnSave", this);
    btnCancel = vcl::button(QStringLiteral("取消"), "btnCancel", this);
    lblKind = named(new QLabel(QStringLiteral("充值方式"), this), "lblKind");
    lblKind->hide();
    InstallNumberKeyFilter(edtPaid, false);
    InstallNumberKeyFilter(edtCredited, false);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("会员查找："), this));
    search->addWidget(edtSearch, 1);
    search->addWidget(btnSearch);
    search->addWidget(btnIC);
    auto *fields = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row. Only the credited row
    // passes an extra widget, placed in column 2.
    const auto addRow = [&](QWidget *caption, QWidget *field, QWidget *extra = nullptr) {
        fields->addWidget(caption, row, 0);
        fields->addWidget(field, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2);
        ++row;
    };
    addRow(new QLabel(QStringLiteral("会员卡号："), this), hykh);
    addRow(new QLabel(QStringLiteral("会员姓名："), this), khmc);
    addRow(new QLabel(QStringLiteral("卡内余额："), this), knye);
    addRow(new QLabel(QStringLiteral("优惠方式："), this), yhfs);
    addRow(new QLabel(QStringLiteral("充值金额："), this), edtPaid);
    addRow(lblCredited, edtCredited, btnBonus);
    addRow(new QLabel(QStringLiteral("备注信息："), this), memRemark);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkPrint);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(edtSearch, &QLineEdit::returnPressed, this, &Thycz::edtSearchKeyEnter);
    connect(btnSearch, &QPushButton::clicked, this, &Thycz::btnSearchClick);
    connect(btnIC, &QPushButton::clicked, this, &Thycz::btnICClick);
    connect(btnBonus, &QPushButton::clicked, this, &Thycz::btnBonusClick);
    connect(btnSave, &QPushButton::clicked, this, &Thycz::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtPaid, &QLineEdit::textChanged, this, &Thycz::paidChanged);
    // Enter in the amount boxes must not press a default button.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnSearch->setAutoDefault(false);
    btnIC->setAutoDefault(false);
    btnBonus->setAutoDefault(false);
}

void Thycz::clearMember()
{
    // Resetting the ID to 0 makes save refuse until a member is loaded again. The rate and the
    // bonus state wait for the next applyScheme.
    m_memberId = 0;
    hykh->clear();
    khmc->clear();
    knye->clear();
    yhfs->clear();
}

void Thycz::edtSearchKeyEnter()
{
    const QString text = edtSearch->text();
    // An empty box opens the chooser instead of querying with an empty condition.
    if (text.isEmpty()) {
        btnSearchClick();
        return;
    }
    lookUp(text);
}

void Thycz::lookUp(const QString &text)
{
    // The old member is cleared first, so a failed, refused or ambiguous lookup cannot leave a
    // member who could be charged.
    clearMember();
    const MemberSearchCondition condition = RechargeLookupCondition(text);
    // The lookup runs on the module's shared MAXLASTquery dataset. RechargeLookupCondition
    // supplies both the SQL condition and its bound values.
    TDataset &found = m_module.MAXLASTquery;
    try {
        found.open(QStringLiteral("SELECT * FROM Custom WHERE ") + condition.sql,
                   condition.values);
        // Exactly one match is loaded directly. No match or several matches, for example a text
        // found on two members, fall through to the chooser.
        if (found.recordCount() == 1) {
            loadMember(found.record(0));
            return;
        }
    } catch (const DatabaseError &error) {
        // A database error is shown and the chooser is not opened.
        vcl::ShowError(error.message());
        return;
    }
    chooseMember();
}

void Thycz::btnSearchClick()
{
    chooseMember();
}

void Thycz::chooseMember()
{
    // The chooser starts from every Custom row with the search text filled in, placed 60 pixels
    // below the dialog's position.
    const MemberLookupRequest request{QStringLiteral("Select *  from Custom "), {},
                                      edtSearch->text(), pos() + QPoint(0, 60)};
    // When the chooser returns nothing, the fields stay as they were.
    if (const std::optional<QSqlRecord> member = ChooseMemberRecord(this, request))
        loadMember(*member);
}

void Thycz::btnICClick()
{
    const std::optional<QString> card = ReadMemberCard();
    if (!card)
        return;
    // The card number goes into the box first, because edtSearchKeyEnter reads its text.
    edtSearch->setText(*card);
    edtSearchKeyEnter();
    edtSearch->setText(*card);
}

bool Thycz::loadMember(const QSqlRecord &member)
{
    const QString name = member.value(QStringLiteral("khmc")).toString();
    const QString cardKind = member.value(QStringLiteral("klx")).toString().trimmed();
    // Refusals are checked in order: the default member, then no card kind or "无卡会员", then "折扣卡".
    // An empty name refuses without a message. Each refusal returns before any field is set.
    if (name.trimmed() == QStringLiteral("默认会员")) {
        notice(QStringLiteral("【默认会员】为系统默认用户不能充值。"));
        return false;
    }
    if (cardKind.isEmpty() || cardKind == QStringLiteral("无卡会员")) {
        notice(QStringLiteral("【无卡会员】不能充值。"));
        return false;
    }
    if (cardKind == QStringLiteral("折扣卡")) {
        notice(QStringLiteral("折扣卡无法储值。"));
        return false;
    }
    if (name.trimmed().isEmpty())
        return false;
    const QString scheme = member.value(QStringLiteral("xflx")).toString();
    // The scheme row is the lowest-ID kyhzl row whose kmc equals the member's xflx. When no row is
    // found, nothing is passed to LoadRechargeScheme.
    std::optional<RechargeSchemeRow> row;
    try {
        QSqlQuery query = RunStatement(m_module.connClient.database(),
                                       QStringLiteral("SELECT yhzl, yhsm, ljxf, zhje FROM kyhzl "
                                                      "WHERE kmc = ? ORDER BY ID LIMIT 1"),
                                       {scheme});
        // The columns are read in the SELECT order: yhzl trimmed, yhsm as text, and ljxf and zhje
        // as 64-bit integers.
        if (query.next())
            row = RechargeSchemeRow{query.value(0).toString().trimmed(), query.value(1).toString(),
                                    query.value(2).toLongLong(), query.value(3).toLongLong()};
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
    // The fields are written only after the scheme query succeeded, so a database error leaves the
    // display unchanged.
    khmc->setText(name);
    knye->setText(StoredMoney(member.value(QStringLiteral("knje"))).toText());
    hykh->setText(member.value(QStringLiteral("hykh")).toString());
    m_memberId = member.value(QStringLiteral("ID")).toLongLong();
    // The card kind goes in trimmed, because the checks above compare trimmed text.
    applyScheme(LoadRechargeScheme(cardKind, scheme, row));
    return true;
}

void Thycz::applyScheme(const RechargeSchemeFields &fields)
{
    // A newly loaded scheme drops any earlier bonus override, so it cannot carry over to another
    // member.
    m_rate = fields.rate;
    m_bonus = false;
    m_creditedBeforeBonus.clear();
    lblKind->setText(fields.kind);
    // Count cards switch the caption to uses and show the bonus button. Other cards hide it.
    lblCredited->setText(fields.countCard() ? UsesCaption : CreditedCaption);
    btnBonus->setVisible(fields.countCard());
    yhfs->setText(fields.schemeText);
    // m_loading keeps paidChanged from firing while the scheme's paid text is set, so the credited
    // box is written once, below. Without a paid value from the scheme, edtPaid keeps its old
    // text, and credited is computed from it at the new rate.
    m_loading = true;
    if (fields.paid)
        edtPaid->setText(*fields.paid);
    m_loading = false;
    edtCredited->setText(fields.credited ? *fields.credited
                                         : CreditedText(edtPaid->text(), m_rate));
}

void Thycz::paidChanged()
{
    // An empty paid box leaves the credited box as it is. Any other edit recomputes it and drops
    // the override, which belonged to the old amount.
    if (m_loading || edtPaid->text().isEmpty())
        return;
    edtCredited->setText(CreditedText(edtPaid->text(), m_rate));
    m_bonus = false;
}

void Thycz::btnBonusClick()
{
    // The current credited value is offered as the input box's default.
    const QString current = edtCredited->text();
    const std::optional<QString> answer =
        vcl::InputBox(QStringLiteral("赠送次数"), QStringLiteral("请输入合计次数："), current);
    if (!answer)
        return;
    // Unparsable or negative answers are refused. Zero is accepted.
    const std::optional<Money> uses = Money::tryParse(answer->trimmed());
    if (!uses || uses->isNegative()) {
        notice(QStringLiteral("请输入不小于0的次数！"));
        return;
    }
    const QString typed = uses->toText();
    // When the normalised answer equals the box text, nothing changes and the bonus state is kept.
    if (typed == current)
        return;
    // Only the first override records the computed value. With 10 computed, then 12 and 15 typed,
    // the value before the bonus stays 10.
    if (!m_bonus)
        m_creditedBeforeBonus = current;
    m_bonus = true;
    edtCredited->setText(typed);
}

void Thycz::btnSaveClick()
{
    // A loaded member with a name is required; m_memberId is 0 after clearMember.
    if (m_memberId == 0 || khmc->text().trimmed().isEmpty()) {
        notice(QStringLiteral("请选择会员，后在充值。"));
        return;
    }
    if (edtPaid->text().trimmed().isEmpty() || edtCredited->text().trimmed().isEmpty()) {
        notice(QStringLiteral("请输入充值金额！"));
        return;
    }
    RechargeRequest request;
    request.memberId = m_memberId;
    request.cardNumber = hykh->text();
    request.memberName = khmc->text();
    request.kind = lblKind->text();
    request.paid = edtPaid->text();
    request.credited = edtCredited->text();
    // The value before the bonus is sent only while an override is active.
    if (m_bonus)
        request.creditedBeforeBonus = m_creditedBeforeBonus;
    request.remark = memRemark->toPlainText();
    request.printReceipt = chkPrint->isChecked();
    const RechargeOutcome outcome = RunRecharge(m_module, request);
    // When nothing was committed, the failure notice is shown and the dialog still closes.
    if (!outcome.committed) {
        notice(RechargeFailedText);
        accept();
        return;
    }
    if (outcome.clearReceiptBox)
        chkPrint->setChecked(false);
    notice(RechargeSucceededText);
    // The receipt is printed only after the success notice, and it uses chkPrint.
    if (outcome.receipt) {
        PrintReceiptAfterCommit(*outcome.receipt,
                                MainWindowState.PrinterSettings.ReceiptPrinterName, chkPrint);
    }
    // The outcome decides whether a message is handed over with its phone and text.
    if (outcome.sms)
        HandOverTriggeredSms(outcome.sms->phone, outcome.sms->text);
    accept();
}

void OpenMemberRecharge(QWidget &window)
{
    // Without a data module no window opens. The form is destroyed when its modal run ends.
    if (!dmSMS)
        return;
    const auto form = std::make_unique<Thycz>(*dmSMS, &window);
    vcl::ShowModal(form.get());
}
