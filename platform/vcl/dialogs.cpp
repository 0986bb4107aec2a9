/*
 * Routes every message box, question, input line, file or folder chooser, modal form and document
 * opening through one DialogService. The free functions in vcl each forward to dialogs(), which
 * picks the installed service when setDialogService gave one and the built-in Qt service
 * otherwise, so tests can swap the service without touching callers. The Qt service shows real Qt
 * dialogs parented to the active window, and fits Qt's file dialogs before they run.
 */
#include "platform/vcl/dialogs.h"

#include "platform/vcl/file_dialog_fit.h"
#include "platform/vcl/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>

namespace vcl {
namespace {

// The path chosen in the dialog; empty when it was cancelled.
QString chosenFile(QFileDialog &dialog)
{
    // Fitting has to happen before exec, since the fitter reacts to the dialog's first show.
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string when nothing was selected, so an empty list never indexes
    // out of range.
    return dialog.selectedFiles().value(0);
}

class QtDialogService final : public DialogService {
public:
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                      std::optional<Answer> preselected) override
    {
        // Without a screen nobody can answer: the text goes to standard error and the answer
        // is the one that changes nothing.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
            // With OkCancel or YesNoCancel the answer is Cancel, with YesNo it is No, and with Ok
            // it is Ok.
            return buttons == Buttons::Ok ? Answer::Ok
                   : buttons == Buttons::YesNo ? Answer::No
                                               : Answer::Cancel;
        }
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(
            text, caption, buttons, icon, preselected, QApplication::activeWindow());
        // exec returns the standard button pressed; any code other than Yes, No or Cancel comes
        // back as Ok.
        switch (box->exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Ok;
        }
    }

    int showModal(QDialog *form) override { return form->exec(); }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &defaultText, bool hidden) override
    {
        bool accepted = false;
        // hidden masks the typed text with password echo; accepted stays false when the user
        // cancels.
        const QString text = QInputDialog::getText(
            QApplication::activeWindow(), caption, prompt,
            hidden ? QLineEdit::Password : QLineEdit::Normal, defaultText, &accepted);
        // An accepted empty line still returns an empty string, so callers can tell it from a
        // cancel.
        if (!accepted)
            return std::nullopt;
        return text;
    }

    QString openFileName(const QString &caption, const QString &filter,
                         const QString &folder) override
    {
        QFileDialog dialog(QApplication::activeWindow(), caption, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosenFile(dialog);
    }

    QString folderName(const QString &prompt, const QString &folder) override
    {
        QFileDialog dialog(QApplication::activeWindow(), prompt, folder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return chosenFile(dialog);
    }

    QString saveFileName(const QString &caption, const QString &suggestedName,
                         const QString &filter) override
    {
        QFileDialog dialog(QApplication::activeWindow(), caption, suggestedName, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        return chosenFile(dialog);
    }

    bool openDocument(const QString &target) override
    {
        // Only http and https prefixes, in any letter case, are taken as web addresses; any other
        // text is treated as a local file path.
        const QUrl url = target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                                 || target.startsWith(QLatin1String("https://"),
                                                      Qt::CaseInsensitive)
                             ? QUrl(target)
                             : QUrl::fromLocalFile(target);
        // An invalid URL is never passed on to the desktop.
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

// The fallback service, always present, used whenever no other service is installed.
QtDialogService g_qtService;
// Not owned here: an installed service must outlive its use or be reset with nullptr.
DialogService *g_service = nullptr;
QString g_applicationTitle;

} // namespace

DialogService &dialogs()
{
    return g_service ? *g_service : g_qtService;
}

void setDialogService(DialogService *service)
{
    g_service = service;
}

Answer MessageBox(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                  std::optional<Answer> preselected)
{
    // The caption must equal CaptionError exactly, and only the default Information icon is
    // swapped; an explicit Warning, Question or None stays as asked.
    if (caption == CaptionError && icon == Icon::Information)
        icon = Icon::Error;
    return dialogs().messageBox(text, caption, buttons, icon, preselected);
}

void ShowMessage(const QString &text)
{
    // No icon, and the caption comes from applicationTitle.
    dialogs().messageBox(text, applicationTitle(), Buttons::Ok, Icon::None, std::nullopt);
}

void setApplicationTitle(const QString &title)
{
    g_applicationTitle = title;
}

QString applicationTitle()
{
    // Until a title is set, Qt's application name serves as the caption.
    return g_applicationTitle.isEmpty() ? QApplication::applicationName() : g_applicationTitle;
}

bool Confirm(const QString &text, const QString &caption)
{
    // Every answer but Yes, including the No an offscreen run gives, counts as false.
    return dialogs().messageBox(text, caption, Buttons::YesNo, Icon::Question, std::nullopt)
           == Answer::Yes;
}

void ShowError(const QString &text, const QString &caption)
{
    dialogs().messageBox(text, caption, Buttons::Ok, Icon::Error, std::nullopt);
}

int ShowModal(QDialog *form)
{
    return dialogs().showModal(form);
}

std::optional<QString> InputBox(const QString &caption, const QString &prompt,
                                const QString &defaultText, bool hidden)
{
    return dialogs().inputBox(caption, prompt, defaultText, hidden);
}

QString OpenFileName(const QString &caption, const QString &filter, const QString &folder)
{
    return dialogs().openFileName(caption, filter, folder);
}

QString FolderName(const QString &prompt, const QString &folder)
{
    return dialogs().folderName(prompt, folder);
}

QString SaveFileName(const QString &caption, const QString &suggestedName, const QString &filter)
{
    return dialogs().saveFileName(caption, suggestedName, filter);
}

bool OpenDocument(const QString &target)
{
    return dialogs().openDocument(target);
}

} // namespace vcl
