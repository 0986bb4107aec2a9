/*
 * Builds the one-line input dialog: a label and a text box side by side, above the shared button
 * row. Only the OK button is wired here, to accept. The caller sets the caption and lblPrompt,
 * then reads bsSkinEdit9 after the dialog closes.
 */
#include "customers/Tcustemps_form.h"

#include "customers/dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tcustemps_form::Tcustemps_form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("custemps_form"));
    setWindowTitle(QStringLiteral("请输入客户管理密码"));
    auto *layout = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    lblPrompt = new QLabel(QStringLiteral("客户管理密码:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    bsSkinEdit9 = new QLineEdit(this);
    bsSkinEdit9->setObjectName(QStringLiteral("bsSkinEdit9"));
    line->addWidget(lblPrompt);
    line->addWidget(bsSkinEdit9, 1);
    layout->addLayout(line);
    const DialogButtons buttons = AddDialogButtons(*this, *layout);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}
