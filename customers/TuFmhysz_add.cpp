/*
 * Builds the dialog that adds or edits either a member card level (name, discount rate, points
 * range) or a stored-value scheme (name, kind, two amounts, description). The mode chosen at
 * construction decides which of the two panels is shown, and checkBoxes reads only that panel's
 * boxes. In the scheme panel, the kind combo selects a page of pcKind holding that kind's two
 * amounts, and ljxfText and zhjeText return the pair for the current kind. Saving checks the boxes
 * and fills empty ones, then calls onSave when it is set; the dialog closes only when onSave
 * returns true or is not set.
 */
#include "customers/TuFmhysz_add.h"

#include "platform/vcl/dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString DefaultAmount = QStringLiteral("100");

// A width of 0 or less leaves the box free to stretch in its layout.
QLineEdit *newBox(const QString &name, const QString &text, QWidget *parent, int width = 0)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

// One page of the kind list: label, amount, label, amount, label.
QWidget *amountPage(const QString &before, QLineEdit *first, const QString &between,
                    QLineEdit *second, const QString &after)
{
    // The boxes are made without a parent and reparented here, so each is owned by its page, and
    // the page by pcKind once added.
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(before, page));
    first->setParent(page);
    row->addWidget(first);
    row->addWidget(new QLabel(between, page));
    second->setParent(page);
    row->addWidget(second);
    row->addWidget(new QLabel(after, page));
    row->addStretch();
    return page;
}

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

} // namespace

TuFmhysz_add::TuFmhysz_add(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("uFmhysz_add"));
    setWindowTitle(QStringLiteral("存储方式设置"));
    auto *layout = new QVBoxLayout(this);
    pnlLevel = buildLevelPanel();
    pnlScheme = buildSchemePanel();
    layout->addWidget(pnlLevel);
    layout->addWidget(pnlScheme);
    // Both panels are always built, so every box pointer is set, but only the mode's panel is
    // shown.
    pnlLevel->setVisible(mode == Mode::Level);
    pnlScheme->setVisible(mode == Mode::Scheme);

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Connected after both panels exist, since bsSkinComboBox1 is made in buildSchemePanel.
    connect(bsSkinComboBox1, &QComboBox::currentIndexChanged, this,
            &TuFmhysz_add::bsSkinComboBox1Change);
    connect(btnSave, &QPushButton::clicked, this, &TuFmhysz_add::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TuFmhysz_add::btnCancelClick);
}

QWidget *TuFmhysz_add::buildLevelPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlLevel"));
    auto *form = new QFormLayout(panel);
    bsSkinEdit2 = newBox(QStringLiteral("bsSkinEdit2"), QString(), panel);
    form->addRow(QStringLiteral("会员卡名称"), bsSkinEdit2);
    // Starts at 1.0, which means no discount.
    bsSkinEdit3 = newBox(QStringLiteral("bsSkinEdit3"), QStringLiteral("1.0"), panel, 80);
    auto *rate = new QHBoxLayout;
    rate->addWidget(bsSkinEdit3);
    rate->addWidget(new QLabel(QStringLiteral("(折扣率:  0.8  就是  8  折。1.0=无折扣)"), panel));
    rate->addStretch();
    form->addRow(QStringLiteral("折    扣    率"), rate);
    form->addRow(QString(), new QLabel(QStringLiteral("（请输入:0.1至0.9,或者1）"), panel));
    bsSkinEdit4 = newBox(QStringLiteral("bsSkinEdit4"), QString(), panel, 100);
    bsSkinEdit5 = newBox(QStringLiteral("bsSkinEdit5"), QString(), panel, 100);
    auto *points = new QHBoxLayout;
    points->addWidget(bsSkinEdit4);
    points->addWidget(new QLabel(QStringLiteral("至"), panel));
    points->addWidget(bsSkinEdit5);
    points->addStretch();
    form->addRow(QStringLiteral("积分区间"), points);
    return panel;
}

QWidget *TuFmhysz_add::buildSchemePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlScheme"));
    auto *form = new QFormLayout(panel);
    bsSkinEdit1 = newBox(QStringLiteral("bsSkinEdit1"), QString(), panel);
    form->addRow(QStringLiteral("优惠名称"), bsSkinEdit1);
    bsSkinComboBox1 = new QComboBox(panel);
    bsSkinComboBox1->setObjectName(QStringLiteral("bsSkinComboBox1"));
    bsSkinComboBox1->addItems({QStringLiteral("1.存款优惠"), QStringLiteral("2.消费金额转现金"),
                               QStringLiteral("3.计次消费")});
    form->addRow(QStringLiteral("优惠类型"), bsSkinComboBox1);

    constexpr int AmountWidth = 80;
    // Deposit amounts start at 100, and the second box of the spending-to-cash and count pages
    // starts at 10. Edit6 and Edit2 belong to the deposit page, Edit1 and Edit4 to the spending
    // page, and Edit3 and Edit5 to the count page.
    Edit6 = newBox(QStringLiteral("Edit6"), DefaultAmount, nullptr, AmountWidth);
    Edit2 = newBox(QStringLiteral("Edit2"), DefaultAmount, nullptr, AmountWidth);
    Edit1 = newBox(QStringLiteral("Edit1"), DefaultAmount, nullptr, AmountWidth);
    Edit4 = newBox(QStringLiteral("Edit4"), QStringLiteral("10"), nullptr, AmountWidth);
    Edit3 = newBox(QStringLiteral("Edit3"), DefaultAmount, nullptr, AmountWidth);
    Edit5 = newBox(QStringLiteral("Edit5"), QStringLiteral("10"), nullptr, AmountWidth);
    pcKind = new QStackedWidget(panel);
    pcKind->setObjectName(QStringLiteral("pcKind"));
    // Pages are added in the combo's order, so the combo index is the page index.
    pcKind->addWidget(amountPage(QStringLiteral("存款"), Edit6, QStringLiteral("元，实际存入卡中"),
                                 Edit2, QStringLiteral("元")));
    pcKind->addWidget(amountPage(QStringLiteral("累积消费"), Edit1, QStringLiteral("转为现金"),
                                 Edit4, QString()));
    pcKind->addWidget(amountPage(QStringLiteral("存款"), Edit3, QStringLiteral("元， 可消费"),
                                 Edit5, QStringLiteral("次")));
    form->addRow(QString(), pcKind);
    bsSkinMemo1 = new QPlainTextEdit(panel);
    bsSkinMemo1->setObjectName(QStringLiteral("bsSkinMemo1"));
    bsSkinMemo1->setFixedHeight(80);
    form->addRow(QStringLiteral("优惠说明"), bsSkinMemo1);
    return panel;
}

SchemeKind TuFmhysz_add::schemeKind() const
{
    // The combo index plus one: index 0 gives the kind whose value is 1, the reverse of the step
    // in showScheme.
    return static_cast<SchemeKind>(bsSkinComboBox1->currentIndex() + 1);
}

QString TuFmhysz_add::ljxfText() const
{
    // On the deposit page the second box (Edit2, the amount credited) is ljxf, while on the other
    // two pages the first box is; zhjeText takes the other box of each pair.
    switch (schemeKind()) {
    case SchemeKind::Deposit:
        return Edit2->text();
    case SchemeKind::SpendingToCash:
        return Edit1->text();
    case SchemeKind::CountCard:
        return Edit3->text();
    }
    return QString();
}

QString TuFmhysz_add::zhjeText() const
{
    // Example: deposit 100 with 120 credited gives ljxf 120 and zhje 100.
    switch (schemeKind()) {
    case SchemeKind::Deposit:
        return Edit6->text();
    case SchemeKind::SpendingToCash:
        return Edit4->text();
    case SchemeKind::CountCard:
        return Edit5->text();
    }
    return QString();
}

void TuFmhysz_add::showScheme(SchemeKind kind, qint64 ljxf, qint64 zhje)
{
    bsSkinComboBox1->setCurrentIndex(static_cast<int>(kind) - 1);
    // Also called directly, because setCurrentIndex signals no change when the index is already
    // the one asked for, and the page must still follow the kind.
    bsSkinComboBox1Change();
    // The kind of a saved scheme stays fixed here; only its amounts and text can change.
    bsSkinComboBox1->setEnabled(false);
    const QString first = QString::number(ljxf);
    const QString second = QString::number(zhje);
    switch (kind) {
    case SchemeKind::Deposit:
        // A stored 0 shows as 100 for deposits only; the other kinds show 0 as it is.
        Edit2->setText(ljxf == 0 ? DefaultAmount : first);
        Edit6->setText(zhje == 0 ? DefaultAmount : second);
        break;
    case SchemeKind::SpendingToCash:
        Edit1->setText(first);
        Edit4->setText(second);
        break;
    case SchemeKind::CountCard:
        Edit3->setText(first);
        Edit5->setText(second);
        break;
    }
}

void TuFmhysz_add::bsSkinComboBox1Change()
{
    // A combo with no selection (-1) shows the first page.
    const int index = std::max(0, bsSkinComboBox1->currentIndex());
    pcKind->setCurrentIndex(index);
    // Only the deposit page turns a 0 amount back into 100; for example, Edit6 at 0 becomes 100
    // when deposit is picked again.
    if (index != 0)
        return;
    for (QLineEdit *box : {Edit6, Edit2}) {
        if (box->text() == QStringLiteral("0"))
            box->setText(DefaultAmount);
    }
}

QString TuFmhysz_add::checkBoxes()
{
    const bool scheme = m_mode == Mode::Scheme;
    // Checks run in this order and the first refusal is returned; an empty string means the boxes
    // pass. Boxes left empty are filled in place with defaults, so onSave reads the filled values.
    if (scheme && bsSkinEdit1->text().trimmed().isEmpty())
        return QStringLiteral("优惠名称不能为空!");
    if (!scheme && bsSkinEdit2->text().trimmed().isEmpty())
        return QStringLiteral("会员卡名称不能为空!");
    if (!scheme) {
        // An empty rate becomes 1 and is then checked like a typed one.
        if (bsSkinEdit3->text().trimmed().isEmpty())
            bsSkinEdit3->setText(QStringLiteral("1"));
        const QString refusal = DiscountRateRefusal(bsSkinEdit3->text());
        if (!refusal.isEmpty()) {
            // A refused rate is reset to 1 before the refusal is shown, so the next save passes
            // with no discount unless the rate is changed again.
            bsSkinEdit3->setText(QStringLiteral("1"));
            return refusal;
        }
        // Empty bounds of the points range are stored as 0.
        for (QLineEdit *bound : {bsSkinEdit4, bsSkinEdit5}) {
            if (bound->text().trimmed().isEmpty())
                bound->setText(QStringLiteral("0"));
        }
    }
    if (scheme && bsSkinMemo1->toPlainText().trimmed().isEmpty())
        return QStringLiteral("请输入优惠说明!");
    // Filled whatever the kind, though only the deposit kind reads Edit2 through ljxfText.
    if (scheme && Edit2->text().trimmed().isEmpty())
        Edit2->setText(DefaultAmount);
    return QString();
}

void TuFmhysz_add::btnSaveClick()
{
    const QString refusal = checkBoxes();
    if (!refusal.isEmpty()) {
        notice(refusal);
        return;
    }
    // With no onSave set the dialog just accepts; an onSave that returns false keeps it open with
    // the entered values.
    if (!onSave || onSave())
        accept();
}

void TuFmhysz_add::btnCancelClick()
{
    reject();
}
