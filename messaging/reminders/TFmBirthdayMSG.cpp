/*
 * A modal editor for one reminder text column. The constructor builds an insert menu, a memo, a
 * length label and OK/Cancel buttons, loads the stored column, and keeps that text in m_stored.
 * Each edit pushes the text into the greeting template at once and refreshes the length line. OK
 * stores the column and closes only if the store succeeds; reject puts the stored text back into
 * the template.
 */
#include "messaging/reminders/TFmBirthdayMSG.h"

#include "core/account_state.h"
#include "data/greeting_templates.h"
#include "messaging/reminders/TFmMobileSetup.h"
#include "messaging/reminders/reminder_text_length.h"
#include "messaging/triggered_sms/settings_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TFmBirthdayMSG::TFmBirthdayMSG(const QString &column, const QString &menuName,
                               const QStringList &items, const QString &prefix, QWidget *parent)
    : QDialog(parent), m_column(column), m_prefix(prefix)
{
    setObjectName(QStringLiteral("FmBirthdayMSG"));
    auto *layout = new QVBoxLayout(this);
    btnInsertCustomWord = new QToolButton(this);
    btnInsertCustomWord->setObjectName(QStringLiteral("btnInsertCustomWord"));
    btnInsertCustomWord->setText(QStringLiteral("个性插入"));
    btnInsertCustomWord->setPopupMode(QToolButton::InstantPopup);
    menu = new QMenu(btnInsertCustomWord);
    menu->setObjectName(menuName);
    for (const QString &caption : items)
        menu->addAction(caption, this, [this, caption] { MenuItemClick(caption); });
    btnInsertCustomWord->setMenu(menu);
    layout->addWidget(btnInsertCustomWord, 0, Qt::AlignLeft);
    bsSkinDBMemo1 = new QPlainTextEdit(this);
    bsSkinDBMemo1->setObjectName(QStringLiteral("bsSkinDBMemo1"));
    bsSkinDBMemo1->setFixedSize(360, 160);
    layout->addWidget(bsSkinDBMemo1);
    lblAlert = new QLabel(this);
    lblAlert->setObjectName(QStringLiteral("lblAlert"));
    layout->addWidget(lblAlert);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
    triggered_sms_dialog::MakeFixedDialog(*this, QStringLiteral("短信内容设置"));

    connect(bsSkinDBMemo1, &QPlainTextEdit::textChanged, this,
            &TFmBirthdayMSG::bsSkinDBMemo1Change);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmBirthdayMSG::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmBirthdayMSG::bsSkinButton2Click);
    // m_stored keeps the loaded text so that reject can restore it.
    m_stored = ReadReminderColumn(column);
    bsSkinDBMemo1->setPlainText(m_stored);
    // Fills the length line for the loaded text.
    bsSkinDBMemo1Change();
}

void TFmBirthdayMSG::bsSkinDBMemo1Change()
{
    lblAlert->clear();
    const QString text = bsSkinDBMemo1->toPlainText();
    // The template is updated on every change, before OK is pressed.
    SetGreetingTemplate(m_column, text);
    // NoticeLength is used when it is 0 or more; a negative result falls back to counting the text
    // with GreetingLength.
    int length = NoticeLength(m_column);
    if (length < 0)
        length = GreetingLength(text);
    lblAlert->setText(LengthLine(length, Account.SmsPartLength));
}

void TFmBirthdayMSG::MenuItemClick(const QString &caption)
{
    QTextCursor cursor = bsSkinDBMemo1->textCursor();
    cursor.clearSelection();
    // The text inserted is prefix + caption + "%>"; for a prefix "<%" and caption "X" that is
    // "<%X%>". The selection is dropped first, so the tag goes in at the cursor and does not
    // replace selected text.
    cursor.insertText(m_prefix + caption + QStringLiteral("%>"));
    bsSkinDBMemo1->setTextCursor(cursor);
}

void TFmBirthdayMSG::bsSkinButton1Click()
{
    // A failed store keeps the dialog open with the edited text.
    if (StoreReminderColumn(m_column, bsSkinDBMemo1->toPlainText()))
        accept();
}

void TFmBirthdayMSG::bsSkinButton2Click()
{
    reject();
}

// Escape also goes through reject, so it restores the template as well.
void TFmBirthdayMSG::reject()
{
    // A cancelled text never goes out with the day's sends.
    SetGreetingTemplate(m_column, m_stored);
    QDialog::reject();
}
