#include "sales/Tqrmm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tqrmm::Tqrmm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qrmm"));
    setWindowTitle(QStringLiteral("确认密码"));
    qrmm = this;
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("请输入会员密码"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto *form = new QFormLayout;
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    form->addRow(QStringLiteral("会员卡号："), Label6);
    Label9 = new QLabel(this);
    Label9->setObjectName(QStringLiteral("Label9"));
    form->addRow(QStringLiteral("会员姓名："), Label9);
    bsSkinEdit1 = new QLineEdit(this);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    bsSkinEdit1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("会员密码："), bsSkinEdit1);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    bsSkinButton1 = new QPushButton(QStringLiteral("确认"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    bsSkinButton2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
    connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

Tqrmm::~Tqrmm()
{
    if (qrmm == this)
        qrmm = nullptr;
}
