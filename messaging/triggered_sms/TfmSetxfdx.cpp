/*
 * Builds the member-SMS settings dialog. It has four switches: consumption, points, card opening
 * and recharge. Each switch is paired with a read-only template box and a row of disabled
 * placeholder buttons made from the shared dialog parts. RunMemberSmsSettings builds the dialog
 * and calls FormCreate to load the lowest-ID row of `other`; only if that succeeds does it fill
 * the signature and show the dialog modally. Saving stores only the four switches, then copies the
 * switches and the shown template texts into AccountSettings. Cancel and Escape close the dialog
 * without storing anything.
 */
#include "messaging/triggered_sms/TfmSetxfdx.h"

#include "core/account_state.h"
#include "data/database_error.h"
#include "messaging/triggered_sms/settings_dialog_parts.h"
#include "messaging/triggered_sms/triggered_sms_settings.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/page_scrolling.h"
#include "platform/vcl/screen_room.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace triggered_sms_dialog;

namespace {

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A caption, its template box and the row of its placeholder buttons.
QPlainTextEdit *addTemplate(QVBoxLayout *layout, const QString &caption, const char *name,
                            const QStringList &placeholders, QWidget *parent)
{
    // Adds, in order, the caption, the box and the button row. The box is returned so that
    // FormCreate can fill it and the save handler can read it back.
    layout->addWidget(new QLabel(caption, parent));
    QPlainTextEdit *memo = TemplateBox(name, parent);
    layout->addWidget(memo);
    layout->addWidget(PlaceholderButtonRow(placeholders, parent));
    return memo;
}

// Converts UTF-16 literals one by one, so the placeholder names keep their exact characters and
// their order in the button row.
QStringList names(std::initializer_list<const char16_t *> list)
{
    QStringList result;
    for (const char16_t *name : list)
        result << QString::fromUtf16(name);
    return result;
}

} // namespace

TfmSetxfdx::TfmSetxfdx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSetxfdx"));
    // The templates scroll on a low screen; the commands below them stay in view.
    auto *templates = new QWidget(this);
    templates->setObjectName(QStringLiteral("templates"));
    auto *layout = new QVBoxLayout(templates);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *consumption = new QGroupBox(QStringLiteral("会员消费模板"), templates);
    auto *consumptionLayout = new QVBoxLayout(consumption);
    auto *consumptionSwitches = new QHBoxLayout;
    xfbsSkinCheck = checkBox("xfbsSkinCheck", QStringLiteral("开启消费短信"), consumption);
    jfbsSkinCheck = checkBox("jfbsSkinCheck", QStringLiteral("开启积分短信"), consumption);
    consumptionSwitches->addWidget(xfbsSkinCheck);
    consumptionSwitches->addWidget(jfbsSkinCheck);
    consumptionSwitches->addStretch();
    consumptionLayout->addLayout(consumptionSwitches);
    // Memo1 to Memo4 stay as members because FormCreate writes the stored templates into them and
    // bsSkinButton3Click reads them back into AccountSettings.
    Memo1 = addTemplate(consumptionLayout, QStringLiteral("消费模板："), "Memo1",
                        names({u"消费时间", u"消费金额", u"元/次", u"卡内余额", u"手机号", u"姓名",
                               u"姓", u"名"}),
                        consumption);
    Memo2 = addTemplate(consumptionLayout, QStringLiteral("增加积分模板："), "Memo2",
                        names({u"本次获得积分", u"卡内积分", u"消费时间", u"手机号", u"姓名",
                               u"姓", u"名"}),
                        consumption);
    layout->addWidget(consumption);

    auto *cards = new QGroupBox(QStringLiteral("会员开卡充值模板"), templates);
    auto *cardsLayout = new QVBoxLayout(cards);
    auto *cardSwitches = new QHBoxLayout;
    kkbsSkinCheck = checkBox("kkbsSkinCheck", QStringLiteral("开启【会员开卡短信】"), cards);
    czbsSkinCheck = checkBox("czbsSkinCheck", QStringLiteral("开启【会员充值短信】"), cards);
    cardSwitches->addWidget(kkbsSkinCheck);
    cardSwitches->addWidget(czbsSkinCheck);
    cardSwitches->addStretch();
    cardsLayout->addLayout(cardSwitches);
    Memo3 = addTemplate(cardsLayout, QStringLiteral("会员开卡短信模板："), "Memo3",
                        names({u"开卡时间", u"姓名", u"手机号", u"会员卡号", u"姓", u"名"}), cards);
    Memo4 = addTemplate(cardsLayout, QStringLiteral("会员充值短信模板："), "Memo4",
                        names({u"充值时间", u"姓名", u"手机号", u"充值金额/次数"}), cards);
    layout->addWidget(cards);

    // The signature row sits inside the scrolling part; its disabled edit is filled by
    // RunMemberSmsSettings, not by FormCreate.
    bsSkinEdit1 = AddSignatureRow(layout, templates);
    ScrollPageContent(*templates);
    auto *outer = new QVBoxLayout(this);
    // The stretch factor 1 gives all spare height to the templates, while the Save and Cancel row
    // keeps its natural height.
    outer->addWidget(templates, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bsSkinButton3 = new QPushButton(QStringLiteral("保存"), this);
    bsSkinButton3->setObjectName(QStringLiteral("bsSkinButton3"));
    bsSkinButton1 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    buttons->addWidget(bsSkinButton3);
    buttons->addWidget(bsSkinButton1);
    outer->addLayout(buttons);
    setMinimumWidth(560);
    MakeSettingsDialog(*this, QStringLiteral("会员短信触发设置"));
    FitToScreenWhenShown(*this);

    // Save and Cancel are the only buttons wired here; the placeholder buttons are created
    // disabled and have no handlers.
    connect(bsSkinButton3, &QPushButton::clicked, this, &TfmSetxfdx::bsSkinButton3Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TfmSetxfdx::bsSkinButton1Click);
}

// Sets all four switches and all four templates from one loaded row; an empty table yields the
// default row, so every box is unchecked and every template is empty. On DatabaseError the message
// is shown and false keeps the dialog from opening.
bool TfmSetxfdx::FormCreate()
{
    try {
        const TriggeredSmsSettingsRow row = LoadTriggeredSmsSettings();
        xfbsSkinCheck->setChecked(row.isxfdx);
        jfbsSkinCheck->setChecked(row.isjfdx);
        kkbsSkinCheck->setChecked(row.iskkdx);
        czbsSkinCheck->setChecked(row.isczdx);
        Memo1->setPlainText(row.xfdx);
        Memo2->setPlainText(row.jfdx);
        Memo3->setPlainText(row.kkdx);
        Memo4->setPlainText(row.czdx);
        return true;
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
}

// The store comes first. If it throws, the error is shown and the dialog stays open, with
// AccountSettings left as it was.
void TfmSetxfdx::bsSkinButton3Click()
{
    try {
        StoreMemberSmsSwitches(xfbsSkinCheck->isChecked(), jfbsSkinCheck->isChecked(),
                               kkbsSkinCheck->isChecked(), czbsSkinCheck->isChecked());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // AccountSettings changes only after the database accepted the switches. The template texts
    // copied here are the ones FormCreate loaded, because the boxes are read-only.
    AccountSettings.ConsumptionSmsOn = xfbsSkinCheck->isChecked();
    AccountSettings.PointsSmsOn = jfbsSkinCheck->isChecked();
    AccountSettings.CardOpenSmsOn = kkbsSkinCheck->isChecked();
    AccountSettings.RechargeSmsOn = czbsSkinCheck->isChecked();
    AccountSettings.ConsumptionSmsTemplate = Memo1->toPlainText();
    AccountSettings.PointsSmsTemplate = Memo2->toPlainText();
    AccountSettings.CardOpenSmsTemplate = Memo3->toPlainText();
    AccountSettings.RechargeSmsTemplate = Memo4->toPlainText();
    ShowSaved();
    accept();
}

void TfmSetxfdx::bsSkinButton1Click()
{
    reject();
}

// Only Escape is acted on; every other key is ignored here.
void TfmSetxfdx::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
}

// Escape is kept away from QDialog::keyPressEvent, whose own Escape handling would reject a second
// time; other keys, such as Enter, keep QDialog's default behaviour.
void TfmSetxfdx::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

// The dialog lives on the stack for the modal run. If loading fails, nothing is shown and no
// signature is set.
void RunMemberSmsSettings(QWidget *owner)
{
    // Owned by the window that opens it, so that it wears that window's skin.
    TfmSetxfdx dialog(owner);
    if (!dialog.FormCreate())
        return;
    dialog.bsSkinEdit1->setText(Account.TriggerSignature);
    vcl::ShowModal(&dialog);
}
