/*
 * Builds the dialog that stores a new phrase in a chosen category and writes it through
 * SavePhrase. Each time the dialog is shown, the category tree is refilled from the module. On
 * Save, the selected node's path is copied into the hidden edit and the phrase is stored as a new
 * row (id 0) with both memos' texts. The returned ID is kept for id() and the dialog is accepted;
 * a database error is shown and the dialog stays open.
 */
#include "messaging/phrases/TFmAddPharse.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "messaging/phrases/phrase_dialog_frame.h"
#include "messaging/phrases/phrase_library_writes.h"
#include "messaging/phrases/phrase_selection.h"
#include "messaging/phrases/phrase_tree.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFmAddPharse::TFmAddPharse(TdmSMS &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    SetUpFixedDialog(*this, QStringLiteral("FmAddPharse"), QStringLiteral("保存常用短语"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    tvPharseType = new QTreeWidget(this);
    tvPharseType->setObjectName(QStringLiteral("tvPharseType"));
    tvPharseType->setHeaderHidden(true);
    tvPharseType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPharseType->setMaximumWidth(160);
    bsSkinDBMemo1 = new QPlainTextEdit(this);
    bsSkinDBMemo1->setObjectName(QStringLiteral("bsSkinDBMemo1"));
    // Hidden; its text is saved as the phrase's second part, so it only carries something if it is
    // filled before Save.
    bsSkinDBMemo2 = new QPlainTextEdit(this);
    bsSkinDBMemo2->setObjectName(QStringLiteral("bsSkinDBMemo2"));
    bsSkinDBMemo2->setVisible(false);
    // Hidden; it holds the category path that Save writes into it just before the phrase is
    // stored.
    bsSkinDBEdit1 = new QLineEdit(this);
    bsSkinDBEdit1->setObjectName(QStringLiteral("bsSkinDBEdit1"));
    bsSkinDBEdit1->setVisible(false);
    body->addWidget(tvPharseType);
    body->addWidget(bsSkinDBMemo1, 1);
    layout->addLayout(body, 1);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addLayout(ButtonRow({btnSave, btnCancel}));
    resize(460, 260);
    connect(btnSave, &QPushButton::clicked, this, &TFmAddPharse::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFmAddPharse::btnCancelClick);
}

// The tree is refilled on every show, not once in the constructor, so categories added since the
// last show appear.
void TFmAddPharse::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFmAddPharse::FormShow()
{
    FillPhraseTree(tvPharseType, m_module.LoadPhraseTypeTree());
}

void TFmAddPharse::btnSaveClick()
{
    // Nothing is saved unless CheckPhraseCategorySelected accepts the tree's current selection.
    if (!CheckPhraseCategorySelected(tvPharseType))
        return;
    bsSkinDBEdit1->setText(PhraseNodePath(tvPharseType->currentItem()));
    try {
        // Passing id 0 requests a new row; the ID it returns replaces the 0 reported by id().
        m_id = SavePhrase(m_module, 0, bsSkinDBEdit1->text(), bsSkinDBMemo1->toPlainText(),
                          bsSkinDBMemo2->toPlainText());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    accept();
}

void TFmAddPharse::btnCancelClick()
{
    reject();
}
