/*
 * Builds the memo dialog with a hidden save/cancel panel beneath the text. The two buttons end the
 * dialog with results 1 and 2.
 */
#include "platform/vcl/TFormnews.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormnews::TFormnews(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formnews"));
    setWindowTitle(QStringLiteral("Quenlow新闻"));
    bsSkinMemo1 = new QPlainTextEdit(this);
    bsSkinMemo1->setObjectName(QStringLiteral("bsSkinMemo1"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnSave = new QPushButton(QStringLiteral("保存修改"), Panel1);
    btnCancel = new QPushButton(QStringLiteral("取消"), Panel1);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    Panel1->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bsSkinMemo1);
    layout->addWidget(Panel1);
    // The buttons use done(1) and done(2) rather than accept and reject, so exec() returns those
    // values. Closing the window rejects the dialog, which yields 0, and the memo then goes
    // unread.
    connect(btnSave, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    resize(520, 380);
}
