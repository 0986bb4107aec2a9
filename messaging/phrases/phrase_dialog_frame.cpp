/*
 * Gives the phrase and holiday dialogs their common window frame, and builds a right-aligned row
 * of buttons.
 */
#include "messaging/phrases/phrase_dialog_frame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

void SetUpFixedDialog(QDialog &dialog, const QString &objectName, const QString &caption)
{
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch goes first, so the buttons sit at the right end in the order they are given.
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}
