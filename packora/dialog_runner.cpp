#include "packora/dialog_runner.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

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

DialogRunner::Progress DialogRunner::beginProgress(QWidget* parent, const QString& caption,
                                                   const QString& label)
{
    constexpr int steps = 1000;
    auto dialog = std::make_shared<QProgressDialog>(label, QStringLiteral("取消"), 0, steps, parent);
    dialog->setObjectName(QStringLiteral("ProgressDialog"));
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Short work ends before anything shows.
    dialog->setMinimumDuration(500);
    return [dialog](qint64 done, qint64 total) {
        // A modal progress window runs the event loop as its value moves.
        dialog->setValue(total > 0 ? static_cast<int>(done * steps / total) : steps);
        return !dialog->wasCanceled();
    };
}

}  // namespace packora
