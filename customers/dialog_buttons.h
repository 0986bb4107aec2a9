#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// The confirm and cancel buttons of a small dialog, at the right of their own row.
struct DialogButtons {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Adds the row to the layout: the first button is the default one, named "btnOk" unless
// another name is given, the second "btnCancel" unless another is given, which rejects the
// dialog.
DialogButtons AddDialogButtons(QDialog &dialog, QBoxLayout &layout,
                               const QString &okCaption = QStringLiteral("确认"),
                               const QString &okName = QStringLiteral("btnOk"),
                               const QString &cancelName = QStringLiteral("btnCancel"));
