#include "packora/dialog_runner.h"

#include <QFileDialog>
#include <QMessageBox>

namespace packora {

QStringList DialogRunner::runFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

void DialogRunner::showMessage(QWidget* parent, const QString& caption, const QString& text,
                               MessageKind kind)
{
    if (kind == MessageKind::Error) {
        QMessageBox::critical(parent, caption, text);
    } else {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    }
}

}  // namespace packora
