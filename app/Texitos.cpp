/*
 * Builds the exit prompt: two lines of text and three buttons, each ending the dialog with its own
 * Result value. The value returned from showing it tells the caller whether to back up and leave,
 * just leave, or stay.
 */
#include "app/Texitos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(QDialog *form, const char *name, const QString &caption, int result)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // The lambda calls done with this button's result, so exec returns BackupAndExit, ExitDirectly
    // or CancelExit.
    QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
    return button;
}

} // namespace

Texitos::Texitos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("exitos"));
    setWindowTitle(QStringLiteral("退出提示"));
    Label1 = new QLabel(QStringLiteral("    退出系统前可以备份数据库，确认要退出系统吗？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("（提示：可以在系统设置里面设置备份路径。）"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    btnBackupAndExit = makeButton(this, "btnBackupAndExit", QStringLiteral("手动备份并退出"),
                                  BackupAndExit);
    btnExit = makeButton(this, "btnExit", QStringLiteral("直接退出"), ExitDirectly);
    btnCancelExit = makeButton(this, "btnCancelExit", QStringLiteral("取消退出"), CancelExit);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBackupAndExit);
    buttons->addWidget(btnExit);
    buttons->addWidget(btnCancelExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}
