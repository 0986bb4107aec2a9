#pragma once

#include <QGroupBox>
#include <QPoint>

#include <array>

class QLineEdit;
class QPushButton;
class QToolButton;

// The floating keypad "模拟来电" (bsSkinGroupBox8): a number typed on its keys opens the call
// window as an incoming call, without a telephone.
class TSimulatedCallKeypad : public QGroupBox {
    Q_OBJECT
public:
    // `window` is the main window, over which the keypad floats and the call window opens.
    explicit TSimulatedCallKeypad(QWidget &window);

    // Shown and in front (the main window's "模拟电话来电"). It opens over the page, at
    // its lower right, never over the menu or the page tabs; a place the operator dragged it
    // to inside the page is kept.
    void showInFront(const QWidget &page);

    // Every key: its caption appended to the number.
    void bsSkinButton118Click(const QString &caption);
    // "C", "开始呼叫", "X".
    void bsSkinButton131Click();
    void bsSkinButton130Click();
    void SpeedButton4Click();

    QLineEdit *bsSkinEdit11 = nullptr;
    // "1" to "9", "0", "*", "#": bsSkinButton118 to bsSkinButton129.
    std::array<QPushButton *, 12> keys{};
    QPushButton *bsSkinButton131 = nullptr;
    QPushButton *bsSkinButton130 = nullptr;
    QToolButton *SpeedButton4 = nullptr;

protected:
    // A press on the panel itself (not on a key or the box) drags it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget &m_window;
    bool m_dragging = false;
    // Where the panel was grabbed, in its own coordinates.
    QPoint m_grabOffset;
};
