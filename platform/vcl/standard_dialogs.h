#pragma once

class QApplication;

namespace vcl {

// Qt's own texts in Chinese (the buttons of message, input and file dialogs) and an icon
// theme for the file dialog's buttons. False when the translations are not installed.
bool UseChineseStandardDialogs(QApplication &application);

} // namespace vcl
