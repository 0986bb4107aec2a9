/*
 * Lets the cashier choose how the current sale is paid and checks the amounts. Each of the five
 * radio buttons calls chooseKind, which sets the caption in Label4. chooseKind also decides which
 * of Edit1 (card) and Edit2 (cash) gets the amount due from Label5 and is enabled. Any edit in
 * either box reruns showChange, which puts the change into Label6. The first show runs FormShow
 * once to start on stored value or cash from the sale's card kind. Confirm fills empty boxes with
 * 0, checks the formats and the PaymentRefusal rules, asks for the member's password when one is
 * set, and accepts.
 */
#include "sales/TuFmqrfkxx.h"

#include "data/desk_member.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/Tqrmm.h"
#include "sales/line_value_edits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace {

const QString StoredValueCard = QStringLiteral("储值卡");

// The card kind of the sale: the checkout's while it is open, else the desk's.
QString saleCardKind()
{
    // The open checkout's Label14 wins over the desk member's, so a sale in progress decides the
    // card kind.
    return uFmuCustomXF ? uFmuCustomXF->Label14->text() : DeskMember().labels.Label14;
}

// An empty field counts as 0; anything else must read as an amount.
std::optional<Money> fieldAmount(const QString &text)
{
    // Worked cases: "" gives 0, "12.5" gives 12.5, and "abc" gives no value, which the caller
    // reports as a format error.
    return text.isEmpty() ? Money() : Money::tryParse(text);
}

void refuse(const QString &text)
{
    // Only shows the message; each caller returns afterwards, so the dialog stays open.
    vcl::MessageBox(text, vcl::CaptionSystem, vcl::Buttons::Ok, vcl::Icon::Question);
}

} // namespace

TuFmqrfkxx::TuFmqrfkxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFmqrfkxx"));
    setWindowTitle(QStringLiteral("收费窗口"));
    auto *layout = new QVBoxLayout(this);
    auto *amounts = new QGridLayout;
    const auto label = [this](const char *name, const QString &text) {
        return vcl::named(new QLabel(text, this), name);
    };
    // The due and change labels are drawn large, bold and red.
    const auto money = [label](const char *name) {
        QLabel *value = label(name, QString());
        value->setStyleSheet(QStringLiteral("color: red; font-size: 18px; font-weight: bold;"));
        return value;
    };
    amounts->addWidget(new QLabel(QStringLiteral("应收金额："), this), 0, 0, Qt::AlignRight);
    amounts->addWidget(new QLabel(QStringLiteral("￥"), this), 0, 1);
    Label5 = money("Label5");
    amounts->addWidget(Label5, 0, 2);
    Label1 = label("Label1", QStringLiteral("实收金额："));
    amounts->addWidget(Label1, 1, 0, Qt::AlignRight);
    Edit1 = vcl::named(new QLineEdit(this), "Edit1");
    amounts->addWidget(Edit1, 1, 1, 1, 2);
    Label9 = label("Label9", QStringLiteral("现金付款："));
    amounts->addWidget(Label9, 2, 0, Qt::AlignRight);
    Edit2 = vcl::named(new QLineEdit(this), "Edit2");
    // The cash box starts disabled; FormShow or chooseKind enables it for the kinds that take
    // cash.
    Edit2->setEnabled(false);
    amounts->addWidget(Edit2, 2, 1, 1, 2);
    amounts->addWidget(new QLabel(QStringLiteral("找零金额："), this), 3, 0, Qt::AlignRight);
    amounts->addWidget(new QLabel(QStringLiteral("￥"), this), 3, 1);
    Label6 = money("Label6");
    amounts->addWidget(Label6, 3, 2);
    amounts->setColumnStretch(2, 1);
    layout->addLayout(amounts);

    auto *kinds = new QGroupBox(this);
    auto *kindLayout = new QGridLayout(kinds);
    const auto radio = [this, kinds, kindLayout](const char *name, const QString &caption,
                                                 int index, PaymentKind kind) {
        auto *button = vcl::named(new QRadioButton(caption, kinds), name);
        // Three buttons per row: index 3 lands on row 1, column 0, and index 4 on row 1, column 1.
        kindLayout->addWidget(button, index / 3, index % 3);
        // clicked fires on user clicks and not on setChecked, so FormShow fills the boxes itself
        // instead of relying on this.
        connect(button, &QRadioButton::clicked, this, [this, kind] { chooseKind(kind); });
        return button;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("现金支付"), 0, PaymentKind::Cash);
    RadioButton2 = radio("RadioButton2", QStringLiteral("储值卡支付"), 1, PaymentKind::StoredValue);
    RadioButton3 = radio("RadioButton3", QStringLiteral("联合支付"), 2, PaymentKind::Combination);
    RadioButton4 = radio("RadioButton4", QStringLiteral("欠款（未收款）"), 3, PaymentKind::OnAccount);
    RadioButton5 = radio("RadioButton5", QStringLiteral("银行卡支付"), 4, PaymentKind::BankCard);
    RadioButton1->setChecked(true);
    layout->addWidget(kinds);
    Label4 = label("Label4", QStringLiteral("付款方式： 现金支付"));
    layout->addWidget(Label4);

    auto *buttons = new QHBoxLayout;
    bsSkinButton5 = vcl::named(new QPushButton(QStringLiteral("确认"), this), "bsSkinButton5");
    bsSkinButton5->setAutoDefault(false);
    bsSkinButton6 = vcl::named(new QPushButton(QStringLiteral("取消"), this), "bsSkinButton6");
    bsSkinButton6->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(bsSkinButton5);
    buttons->addWidget(bsSkinButton6);
    layout->addLayout(buttons);

    // Both boxes accept only number keys and rerun showChange on every text change, including the
    // setText calls made by chooseKind and FormShow.
    for (QLineEdit *edit : {Edit1, Edit2}) {
        InstallNumberKeyFilter(edit, true);
        connect(edit, &QLineEdit::textChanged, this, &TuFmqrfkxx::showChange);
    }
    connect(bsSkinButton5, &QPushButton::clicked, this, &TuFmqrfkxx::bsSkinButton5Click);
    connect(bsSkinButton6, &QPushButton::clicked, this, &QDialog::reject);
}

void TuFmqrfkxx::showEvent(QShowEvent *event)
{
    // Runs after the base show and only the first time. The opener's Label5 is already set by
    // then, so its amount can be copied into a box.
    QDialog::showEvent(event);
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

void TuFmqrfkxx::setCardEdit(const QString &text, bool enabled)
{
    Edit1->setText(text);
    Edit1->setEnabled(enabled);
    Label1->setEnabled(enabled);
}

void TuFmqrfkxx::setCashEdit(const QString &text, bool enabled)
{
    Edit2->setText(text);
    Edit2->setEnabled(enabled);
}

void TuFmqrfkxx::FormShow()
{
    // For a stored-value card, the card box gets the amount due and the cash box is emptied and
    // disabled; otherwise it is the other way round.
    if (saleCardKind() == StoredValueCard) {
        RadioButton2->setChecked(true);
        setCashEdit(QString(), false);
        setCardEdit(Label5->text(), true);
        Label4->setText(QStringLiteral("付款方式：储值卡支付"));
    } else {
        RadioButton1->setChecked(true);
        setCardEdit(QString(), false);
        setCashEdit(Label5->text(), true);
        Label4->setText(QStringLiteral("付款方式： 现金支付"));
    }
    Edit1->setFocus();
}

PaymentKind TuFmqrfkxx::kind() const
{
    // Buttons 2 to 5 are checked in order. Cash is the answer when none of them is ticked.
    if (RadioButton2->isChecked())
        return PaymentKind::StoredValue;
    if (RadioButton3->isChecked())
        return PaymentKind::Combination;
    if (RadioButton4->isChecked())
        return PaymentKind::OnAccount;
    if (RadioButton5->isChecked())
        return PaymentKind::BankCard;
    return PaymentKind::Cash;
}

void TuFmqrfkxx::chooseKind(PaymentKind kind)
{
    // The amount due is copied into the boxes as text, without parsing.
    const QString due = Label5->text();
    switch (kind) {
    case PaymentKind::Cash:
        Label4->setText(QStringLiteral("付款方式： 现金支付"));
        setCardEdit(QString(), false);
        setCashEdit(due, true);
        break;
    case PaymentKind::StoredValue:
        Label4->setText(QStringLiteral("付款方式： 储值卡支付"));
        Label1->setText(QStringLiteral("实收金额："));
        setCardEdit(due, true);
        setCashEdit(QString(), false);
        break;
    // Both boxes are enabled and keep their text. When the card balance is below the amount due,
    // the card box is capped at the balance: a balance of 30 with 50 due sets Edit1 to "30", while
    // a balance of 80 leaves it unchanged.
    case PaymentKind::Combination: {
        Label4->setText(QStringLiteral("付款方式： 联合支付"));
        Label1->setText(QStringLiteral("储值卡付款："));
        Edit1->setEnabled(true);
        Label1->setEnabled(true);
        Edit2->setEnabled(true);
        // A balance or amount due that is no number leaves the card field as it is.
        const std::optional<Money> balance = Money::tryParse(DeskMember().labels.knje);
        const std::optional<Money> owed = Money::tryParse(due);
        if (balance && owed && *balance < *owed)
            Edit1->setText(DeskMember().labels.knje);
        break;
    }
    case PaymentKind::OnAccount:
        Label4->setText(QStringLiteral("付款方式： 现金支付"));
        setCardEdit(QString(), false);
        // The cash box shows the amount due but cannot be edited.
        setCashEdit(due, false);
        break;
    case PaymentKind::BankCard:
        Label4->setText(QStringLiteral("付款方式： 银行卡支付"));
        Label1->setText(QStringLiteral(" 实收金额："));
        setCardEdit(QString(), false);
        setCashEdit(due, false);
        break;
    }
}

void TuFmqrfkxx::showChange()
{
    // Returns silently unless the amount due and every box the chosen kind uses can be parsed.
    // Stored value needs only the card box, combination needs both boxes, and every other kind
    // needs the cash box. For example, cash with Edit2 empty leaves Label6 unchanged.
    const std::optional<Money> due = Money::tryParse(Label5->text());
    const std::optional<Money> card = Money::tryParse(Edit1->text());
    const std::optional<Money> cash = Money::tryParse(Edit2->text());
    const PaymentKind paidBy = kind();
    const bool cardNeeded = paidBy == PaymentKind::StoredValue || paidBy == PaymentKind::Combination;
    const bool cashNeeded = paidBy != PaymentKind::StoredValue;
    if (!due || (cardNeeded && !card) || (cashNeeded && !cash))
        return;
    // The balance is passed as zero, because the change needs only the amounts paid.
    const PaymentAmounts amounts{*due, card.value_or(Money()), cash.value_or(Money()), Money()};
    Label6->setText((PaidAmount(paidBy, amounts) - *due).toText());
}

void TuFmqrfkxx::bsSkinButton5Click()
{
    // Empty boxes are set to "0" on screen before parsing; that also fires showChange.
    for (QLineEdit *edit : {Edit1, Edit2}) {
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("0"));
    }
    const std::optional<Money> due = Money::tryParse(Label5->text());
    const std::optional<Money> card = fieldAmount(Edit1->text());
    const std::optional<Money> cash = fieldAmount(Edit2->text());
    // The balance comes from the desk's knje. For kinds other than stored value and combination,
    // an unreadable balance becomes 0, so a bad balance blocks only card payments.
    std::optional<Money> balance = fieldAmount(DeskMember().labels.knje.trimmed());
    const PaymentKind paidBy = kind();
    if (!balance && paidBy != PaymentKind::StoredValue && paidBy != PaymentKind::Combination)
        balance = Money();
    if (!due || !card || !cash || !balance) {
        refuse(QStringLiteral("金额格式不正确！ "));
        return;
    }
    const PaymentAmounts amounts{*due, *card, *cash, *balance};
    // The change is shown before PaymentRefusal runs, so a refused payment still shows the
    // computed change.
    Label6->setText((PaidAmount(paidBy, amounts) - *due).toText());
    if (const std::optional<QString> refusal = PaymentRefusal(paidBy, amounts)) {
        refuse(*refusal);
        return;
    }
    // The password comes after every amount check. A declined prompt leaves the window open
    // without a message.
    if (!DeskMember().MemberPassword.isEmpty() && !DeskMemberPasswordConfirmed(this))
        return;
    accept();
}

