#pragma once

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

class QFrame;
class QPushButton;
class QTimer;

// A label whose Tag tells what its text is (1: a received-message notice).
class TTagLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    int Tag = 0;
};

// The small notice window: borderless and on top, it opens below the work area at the right,
// slides up into its slot, rests five seconds and closes and frees itself. Each toast takes
// its slot from the count of open notice windows when it is created.
class TFmTextAlert : public QWidget {
    Q_OBJECT
public:
    // The toast frees itself when it closes; the owner only keeps it on top of its windows.
    explicit TFmTextAlert(QWidget *owner);
    ~TFmTextAlert() override;

    int AlertSlot() const { return m_alertSlot; }
    // Sets the text; line breaks may come as CR LF.
    void setAlertText(const QString &text);
    // The screen and work area to place itself in; the primary screen's unless set (tests).
    void setScreenAreas(const QRect &screen, const QRect &workArea);

    void tmrAnimateTimer();
    void tmrAutoCloseTimer();
    void bsSkinButton1Click();
    // A press of any button on the title drags the toast.
    void lblTitleMouseDown(const QPoint &globalPosition);
    void bsSkinPanel1MouseDown(const QPoint &globalPosition);
    void lblAlertClick();

    QFrame *bsSkinPanel1 = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QFrame *bsSkinPanel3 = nullptr;
    TTagLabel *lblAlert = nullptr;
    QTimer *tmrAnimate = nullptr;
    QTimer *tmrAutoClose = nullptr;

protected:
    // A notice window of another height that slides, rests, stacks and drags as the toast.
    TFmTextAlert(QWidget *owner, int clientHeight);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void startDrag(const QPoint &globalPosition);
    void giveSlotBack();
    QRect screenArea() const;
    QRect workArea() const;

    int m_alertSlot = 0;
    bool m_slotHeld = false;
    std::optional<QRect> m_screen;
    std::optional<QRect> m_workArea;
    // Where the title was grabbed, when the window system cannot move the window itself.
    std::optional<QPoint> m_dragOffset;
};

// The toast created last; every caller stores its new toast here before setting its texts.
inline TFmTextAlert *FmTextAlert = nullptr;

// Creates a toast owned by `owner`, sets its title, text and tag and shows it without
// waiting; the toast frees itself.
void ShowTextAlert(QWidget *owner, const QString &title, const QString &text, int tag);
