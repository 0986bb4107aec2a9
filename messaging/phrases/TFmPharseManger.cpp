/*
 * Builds the phrase editor and saves its text through SavePhrase under the category path in the
 * hidden edit, which the caller sets before showing the dialog. OK refuses a blank or
 * whitespace-only text. Otherwise it saves with the constructor's id, keeps the returned ID and
 * accepts; a database error is shown and the dialog stays open.
 */
#include "messaging/phrases/TFmPharseManger.h"

#include "data/database_error.h"
#include "messaging/phrases/phrase_dialog_frame.h"
#include "messaging/phrases/phrase_library_writes.h"
#include "platform/vcl/dialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFmPharseManger::TFmPharseManger(TdmSMS &module, qint64 id, QWidget *parent)
    : QDialog(parent), m_module(module), m_id(id)
{
    SetUpFixedDialog(*this, QStringLiteral("FmPharseManger"), QStringLiteral("常用短语管理"));
    auto *layout = new QVBoxLayout(this);
    bsSkinDBMemo1 = new QPlainTextEdit(this);
    bsSkinDBMemo1->setObjectName(QStringLiteral("bsSkinDBMemo1"));
    bsSkinDBEdit1 = new QLineEdit(this);
    bsSkinDBEdit1->setObjectName(QStringLiteral("bsSkinDBEdit1"));
    // Hidden and empty unless the caller fills it; its text is passed to SavePhrase as the
    // category path.
    bsSkinDBEdit1->setVisible(false);
    layout->addWidget(bsSkinDBMemo1);
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    layout->addLayout(ButtonRow({bsSkinButton1, bsSkinButton2}));
    resize(380, 220);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmPharseManger::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmPharseManger::bsSkinButton2Click);
}

void TFmPharseManger::bsSkinButton1Click()
{
    const QString text = bsSkinDBMemo1->toPlainText();
    // Only the check trims; the text is saved as typed, surrounding whitespace included.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("常用短语不能为空。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Warning);
        return;
    }
    try {
        // No second text is passed here, unlike the add dialog's save.
        m_id = SavePhrase(m_module, m_id, bsSkinDBEdit1->text(), text);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    accept();
}

void TFmPharseManger::bsSkinButton2Click()
{
    reject();
}
