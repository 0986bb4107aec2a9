#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// A window's key preview: every key press meant for the window or any control on it reaches
// the handler first; a handler that returns true keeps the key from the control. Keys of
// other windows (a dialog opened from the window) pass untouched. Lives as long as the window.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent &key)>;

    KeyPreview(QWidget &window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    Handler m_handler;
};
