#pragma once

#include <QList>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The frame of the phrase and holiday dialogs: object name, fixed caption, no border icons.
void SetUpFixedDialog(QDialog &dialog, const QString &objectName, const QString &caption);
// The buttons right-aligned in one row.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
