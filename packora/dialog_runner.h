#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

    // Told how far the work has come (done of total); answers false once the
    // user asked to stop. The indicator goes when the function is dropped.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Long work shows a window-modal progress window that keeps the window painting.
    virtual Progress beginProgress(QWidget* parent, const QString& caption, const QString& label);
};

}  // namespace packora
