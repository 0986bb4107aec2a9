#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace packora {

// The one way the window opens its file choosers and message boxes, so that
// tests can answer them without a nested event loop.
class DialogRunner {
public:
    enum class MessageKind {
        Information,
        Error,
    };

    virtual ~DialogRunner() = default;

    // Shows the configured chooser; returns the chosen files, empty on cancel.
    virtual QStringList runFileDialog(QFileDialog& dialog);
    virtual void showMessage(QWidget* parent, const QString& caption, const QString& text,
                             MessageKind kind);
};

}  // namespace packora
