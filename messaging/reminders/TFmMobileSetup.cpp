/*
 * Edits one reminder column's stored text, one number per line, in a fixed-size memo with "确定" and
 * "取消". The two free functions wrap the data module so a database failure becomes a shown message
 * rather than an exception: ReadReminderColumn fills the memo when the dialog is built, and
 * StoreReminderColumn runs on "确定". The dialog closes only when that store succeeds.
 */
#include "messaging/reminders/TFmMobileSetup.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "messaging/triggered_sms/settings_dialog_parts.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool StoreReminderColumn(const QString &column, const QString &text)
{
    // With no data module nothing can be stored, so false keeps the dialog open with the typed
    // text.
    if (!dmSMS) {
        vcl::ShowError(QStringLiteral("数据库没有打开，无法保存。"));
        return false;
    }
    try {
        dmSMS->StoreGreetingTemplate(column, text);
        return true;
    } catch (const DatabaseError &error) {
        // The transaction is over when the message shows.
        vcl::ShowError(QStringLiteral("保存失败：") + error.message());
        return false;
    }
}

QString ReadReminderColumn(const QString &column)
{
    // No data module gives an empty memo, and no message is shown for it.
    if (!dmSMS)
        return QString();
    try {
        return dmSMS->StoredGreetingTemplate(column);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return QString();
    }
}

TFmMobileSetup::TFmMobileSetup(const QString &column, QWidget *parent)
    : QDialog(parent), m_column(column)
{
    setObjectName(QStringLiteral("FmMobileSetup"));
    auto *layout = new QVBoxLayout(this);
    bsSkinDBMemo1 = new QPlainTextEdit(this);
    bsSkinDBMemo1->setObjectName(QStringLiteral("bsSkinDBMemo1"));
    bsSkinDBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bsSkinDBMemo1->setFixedSize(260, 220);
    layout->addWidget(bsSkinDBMemo1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
    triggered_sms_dialog::MakeFixedDialog(*this, QStringLiteral("提醒号码设置"));

    // The read happens before the buttons are connected. A failed read has already been shown and
    // leaves the memo empty.
    bsSkinDBMemo1->setPlainText(ReadReminderColumn(column));
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmMobileSetup::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmMobileSetup::bsSkinButton2Click);
}

void TFmMobileSetup::bsSkinButton1Click()
{
    // accept() is only reached after a successful store. On failure the message has been shown and
    // the memo keeps the text for another try.
    if (StoreReminderColumn(m_column, bsSkinDBMemo1->toPlainText()))
        accept();
}

void TFmMobileSetup::bsSkinButton2Click()
{
    // Nothing is written on this path, so the stored column stays as it was.
    reject();
}
