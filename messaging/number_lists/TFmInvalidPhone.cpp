/*
 * Shows, read-only, the numbers a filter removed, one per line, with a count beneath. Instance
 * hands out one shared dialog, and ShowNumbers refills it for each report.
 */
#include "messaging/number_lists/TFmInvalidPhone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFmInvalidPhone *TFmInvalidPhone::Instance(QWidget *owner)
{
    // The QPointer turns null when the dialog is destroyed with its owner, so the next call builds
    // a new one; while it lives, any later owner argument is ignored.
    static QPointer<TFmInvalidPhone> instance;
    if (!instance)
        instance = new TFmInvalidPhone(owner);
    return instance;
}

TFmInvalidPhone::TFmInvalidPhone(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmInvalidPhone"));
    setWindowTitle(QStringLiteral("过滤掉的非法号码"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    auto *bottom = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    bottom->addWidget(Label1, 1);
    bottom->addWidget(btnOk);
    layout->addLayout(bottom);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 360);
}

void TFmInvalidPhone::ShowNumbers(const QStringList &numbers)
{
    Memo1->setPlainText(numbers.join(u'\n'));
    // The count is the size of the list given, e.g. three numbers give 3.
    Label1->setText(QStringLiteral("共过滤掉 %1 条。").arg(numbers.size()));
}
