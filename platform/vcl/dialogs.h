#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The one road to message boxes, confirmations and modal forms. Forms never call
// QMessageBox or QDialog::exec directly, so tests can script every answer.
namespace vcl {

// The system's fixed captions.
inline const QString CaptionNotice = QStringLiteral("提示");
inline const QString CaptionError = QStringLiteral("错误");
inline const QString CaptionQuestion = QStringLiteral("询问");
inline const QString CaptionNoticeInfo = QStringLiteral("提示信息");
inline const QString CaptionSystem = QStringLiteral("系统提示");
inline const QString CaptionWarning = QStringLiteral("警告");

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class DialogService {
public:
    virtual ~DialogService() = default;
    // `preselected`: the button that Enter presses; nothing leaves the box's own choice.
    virtual Answer messageBox(const QString &text, const QString &caption, Buttons buttons,
                              Icon icon, std::optional<Answer> preselected) = 0;
    // Runs the form modally and returns its result code (QDialog::Accepted, Rejected...).
    virtual int showModal(QDialog *form) = 0;
    // Asks for one line of text; nothing when cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                            const QString &defaultText, bool hidden) = 0;
    // Asks for a file to open, starting in `folder` when given; empty when cancelled.
    virtual QString openFileName(const QString &caption, const QString &filter,
                                 const QString &folder) = 0;
    // Asks for a folder, starting in `folder` when given; empty when cancelled.
    virtual QString folderName(const QString &prompt, const QString &folder) = 0;
    // Asks for a file to save; empty when cancelled.
    virtual QString saveFileName(const QString &caption, const QString &suggestedName,
                                 const QString &filter) = 0;
    // Opens a document (a local path) or a web address with the desktop's own program;
    // false when nothing could open it.
    virtual bool openDocument(const QString &target) = 0;
};

// The service in force; the real one shows Qt dialogs.
DialogService &dialogs();
// Installs another service (tests); nullptr puts the real one back.
void setDialogService(DialogService *service);

// A box captioned "错误" shows the error icon unless another than the default is asked for.
// `preselected` names the button that Enter presses (Answer::No for a cautious question).
Answer MessageBox(const QString &text, const QString &caption = CaptionNotice,
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::Information,
                  std::optional<Answer> preselected = std::nullopt);
// The plain notice dialog; it carries the application's title as caption.
void ShowMessage(const QString &text);
// The application's title for ShowMessage. Kept here rather than as Qt's display name, which
// the window system would add to every caption.
void setApplicationTitle(const QString &title);
QString applicationTitle();
// Yes/No question; true for Yes.
bool Confirm(const QString &text, const QString &caption = CaptionQuestion);
void ShowError(const QString &text, const QString &caption = CaptionError);
int ShowModal(QDialog *form);
std::optional<QString> InputBox(const QString &caption, const QString &prompt,
                                const QString &defaultText = QString(), bool hidden = false);
QString OpenFileName(const QString &caption, const QString &filter = QString(),
                     const QString &folder = QString());
QString FolderName(const QString &prompt, const QString &folder = QString());
QString SaveFileName(const QString &caption, const QString &suggestedName,
                     const QString &filter = QString());
// A local path or an http(s) address, opened by the desktop; false when it could not be.
bool OpenDocument(const QString &target);

} // namespace vcl
