/*
 * Appends a row to the given layout: a stretch pushes both buttons to the right. OK is the default
 * button, so Enter triggers it. Only cancel is wired here, to reject; the caller connects OK.
 */
#include "customers/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

DialogButtons AddDialogButtons(QDialog &dialog, QBoxLayout &layout, const QString &okCaption,
                               const QString &okName, const QString &cancelName)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton(okCaption, &dialog);
    buttons.ok->setObjectName(okName);
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    buttons.cancel->setObjectName(cancelName);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout.addLayout(row);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}
