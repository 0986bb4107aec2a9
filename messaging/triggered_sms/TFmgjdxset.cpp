/*
 * A dialog for the hangup-message settings: switches and templates for incoming and outgoing
 * calls, plus a signature field. RunHangupSmsSettings builds it, loads the stored row through
 * FormCreate and only then shows it modally; if loading fails, the error is shown and nothing
 * opens. Confirming stores the two switches first. Only if that succeeds are the switches and
 * templates copied into AccountSettings before the dialog closes.
 */
#include "messaging/triggered_sms/TFmgjdxset.h"

#include "core/account_state.h"
#include "data/database_error.h"
#include "messaging/triggered_sms/settings_dialog_parts.h"
#include "messaging/triggered_sms/triggered_sms_settings.h"
#include "platform/vcl/dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace triggered_sms_dialog;

namespace {

// The placeholders offered by the menu button next to each template.
const QStringList HangupPlaceholders = {
    QStringLiteral("姓名"),     QStringLiteral("姓"),       QStringLiteral("名"),
    QStringLiteral("挂机字段"), QStringLiteral("手机号码"), QStringLiteral("系统当前时间"),
};

} // namespace

TFmgjdxset::TFmgjdxset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fmgjdxset"));
    auto *layout = new QVBoxLayout(this);

    // Builds one template block: a switch, a caption and the placeholder button in a row, then the
    // template box and a length label bound to it. The pointer references fill the dialog's own
    // fields.
    auto addTemplate = [&](QCheckBox *&box, const char *boxName, const QString &caption,
                           const QString &label, QPlainTextEdit *&memo, const char *memoName,
                           QLabel *&count, const char *countName) {
        auto *row = new QHBoxLayout;
        box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(boxName));
        row->addWidget(box);
        row->addSpacing(16);
        row->addWidget(new QLabel(label, this));
        row->addStretch();
        row->addWidget(PlaceholderMenuButton(HangupPlaceholders, this));
        layout->addLayout(row);
        memo = TemplateBox(memoName, this);
        layout->addWidget(memo);
        count = LengthLabel(countName, memo, this);
        layout->addWidget(count);
    };
    addTemplate(bsSkinCheckRadioBox6, "bsSkinCheckRadioBox6", QStringLiteral("开启来电挂机短信"),
                QStringLiteral("来电模板："), bsSkinDBMemo1, "bsSkinDBMemo1", bsSkinStdLabel1,
                "bsSkinStdLabel1");
    // In the outgoing-call block, the length label is stored in the field named lblAlert.
    addTemplate(bsSkinCheckRadioBox1, "bsSkinCheckRadioBox1", QStringLiteral("开启去电挂机短信"),
                QStringLiteral("去电模板："), bsSkinDBMemo2, "bsSkinDBMemo2", lblAlert,
                "lblAlert");
    bsSkinEdit1 = AddSignatureRow(layout, this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    MakeFixedDialog(*this, QStringLiteral("挂机短信设置"));

    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmgjdxset::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmgjdxset::bsSkinButton2Click);
}

bool TFmgjdxset::FormCreate()
{
    try {
        // A DatabaseError is shown and reported by returning false, so the caller can skip showing
        // the dialog.
        const TriggeredSmsSettingsRow row = LoadTriggeredSmsSettings();
        bsSkinCheckRadioBox6->setChecked(row.isgj);
        bsSkinCheckRadioBox1->setChecked(row.isqd);
        bsSkinDBMemo1->setPlainText(row.gjMSG);
        bsSkinDBMemo2->setPlainText(row.qdmsg);
        return true;
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
}

void TFmgjdxset::bsSkinButton1Click()
{
    try {
        // The switches are stored before anything else. If that fails, the error is shown, the
        // dialog stays open and AccountSettings is left unchanged.
        StoreHangupSmsSwitches(bsSkinCheckRadioBox6->isChecked(),
                               bsSkinCheckRadioBox1->isChecked());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // The templates are read from the boxes only here, after the store has succeeded.
    AccountSettings.HangupSmsOn = bsSkinCheckRadioBox6->isChecked();
    AccountSettings.OutgoingHangupSmsOn = bsSkinCheckRadioBox1->isChecked();
    AccountSettings.HangupSmsTemplate = bsSkinDBMemo1->toPlainText();
    AccountSettings.OutgoingHangupSmsTemplate = bsSkinDBMemo2->toPlainText();
    ShowSaved();
    accept();
}

void TFmgjdxset::bsSkinButton2Click()
{
    reject();
}

void TFmgjdxset::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
}

// Escape is handled by FormKeyDown alone, because passing it on to QDialog would reject a second
// time.
void TFmgjdxset::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void RunHangupSmsSettings(QWidget *owner)
{
    // Owned by the window that opens it, so that it wears that window's skin.
    TFmgjdxset dialog(owner);
    // Nothing is shown if loading failed; the signature is filled in after loading, from Account.
    if (!dialog.FormCreate())
        return;
    dialog.bsSkinEdit1->setText(Account.TriggerSignature);
    vcl::ShowModal(&dialog);
}
