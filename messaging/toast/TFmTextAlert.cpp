/*
 * A borderless, always-on-top notice window that slides up from below the work area into a stacked
 * slot, rests, and then closes and deletes itself. The constructor builds the title bar, close
 * button and text label, and takes a slot from a shared count of open notices. Showing places the
 * window through toast_placement and starts a 100 ms slide timer; its last tick starts the
 * five-second close timer. Closing stops both timers and gives the slot back once, whether that
 * runs through closeEvent or the destructor. An event filter turns mouse events on the title into
 * drags and a release on the text into a click.
 */
#include "messaging/toast/TFmTextAlert.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "messaging/toast/toast_placement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <atomic>

namespace {

constexpr int ClientWidth = 272;
constexpr int ClientHeight = 165;
constexpr int TitleHeight = 26;

// atomic_ref makes each change to the shared count atomic while the plain int it refers to stays
// as it is.
std::atomic_ref<int> textAlertCount()
{
    return std::atomic_ref<int>(MainWindowState.TextAlertCount);
}

} // namespace

TFmTextAlert::TFmTextAlert(QWidget *owner) : TFmTextAlert(owner, ClientHeight) {}

TFmTextAlert::TFmTextAlert(QWidget *owner, int clientHeight)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FmTextAlert"));
    // With WA_DeleteOnClose every close also deletes the toast, which is how it frees itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(ClientWidth, clientHeight);
    setStyleSheet(QStringLiteral(
        "#bsSkinPanel1 { background: #2f6fb3; }"
        "#lblTitle { color: white; font-weight: bold; }"
        "#bsSkinButton1 { color: white; background: #285f99; border: 1px solid #5b8fc7; "
        "font-weight: bold; }"
        "#bsSkinButton1:hover { background: #d9534f; }"
        "#bsSkinPanel3 { background: #f4f8fc; border: 1px solid #2f6fb3; border-top: none; }"));

    bsSkinPanel1 = new QFrame(this);
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    bsSkinPanel1->setGeometry(0, 0, ClientWidth, TitleHeight);
    lblTitle = new QLabel(QStringLiteral("已发送"), bsSkinPanel1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(6, 5, 236, 17);
    bsSkinButton1 = new QPushButton(QStringLiteral("X"), bsSkinPanel1);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(ClientWidth - 25, 1, 25, 24);

    bsSkinPanel3 = new QFrame(this);
    bsSkinPanel3->setObjectName(QStringLiteral("bsSkinPanel3"));
    // The body panel fills the height the title leaves: 165 − 26 = 139 px by default.
    bsSkinPanel3->setGeometry(0, TitleHeight, ClientWidth, clientHeight - TitleHeight);
    lblAlert = new TTagLabel(bsSkinPanel3);
    lblAlert->setObjectName(QStringLiteral("lblAlert"));
    lblAlert->setGeometry(18, 14, 230, 119);
    lblAlert->setWordWrap(true);
    lblAlert->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup in a message is shown as typed.
    lblAlert->setTextFormat(Qt::PlainText);

    tmrAnimate = new QTimer(this);
    tmrAnimate->setObjectName(QStringLiteral("tmrAnimate"));
    tmrAnimate->setInterval(100);
    tmrAutoClose = new QTimer(this);
    tmrAutoClose->setObjectName(QStringLiteral("tmrAutoClose"));
    tmrAutoClose->setInterval(5000);

    connect(tmrAnimate, &QTimer::timeout, this, &TFmTextAlert::tmrAnimateTimer);
    connect(tmrAutoClose, &QTimer::timeout, this, &TFmTextAlert::tmrAutoCloseTimer);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmTextAlert::bsSkinButton1Click);
    for (QWidget *watched : {static_cast<QWidget *>(lblTitle), static_cast<QWidget *>(bsSkinPanel1),
                             static_cast<QWidget *>(lblAlert)})
        watched->installEventFilter(this);
    // The slot is taken before show, so the first slide tick already knows where to stop.
    FormCreate();
}

TFmTextAlert::~TFmTextAlert()
{
    giveSlotBack();
    // The global is cleared only while it still points here, so a newer toast stored there is left
    // alone.
    if (FmTextAlert == this)
        FmTextAlert = nullptr;
}

// With two notices already open, fetch_add returns 2 and this toast takes slot 3, one toast height
// above slot 2.
void TFmTextAlert::FormCreate()
{
    // The incremented count is the slot, taken in the same atomic step.
    m_alertSlot = textAlertCount().fetch_add(1) + 1;
    m_slotHeld = true;
}

void TFmTextAlert::giveSlotBack()
{
    // closeEvent and the destructor both call this; the flag makes the count drop only once per
    // toast.
    if (!m_slotHeld)
        return;
    m_slotHeld = false;
    textAlertCount().fetch_sub(1);
}

void TFmTextAlert::setAlertText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblAlert->setText(plain);
}

void TFmTextAlert::setScreenAreas(const QRect &screen, const QRect &workArea)
{
    m_screen = screen;
    m_workArea = workArea;
}

QRect TFmTextAlert::screenArea() const
{
    if (m_screen)
        return *m_screen;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 × 768 area is assumed.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect TFmTextAlert::workArea() const
{
    if (m_workArea)
        return *m_workArea;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : screenArea();
}

void TFmTextAlert::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFmTextAlert::FormShow()
{
    // Every show starts again from below the work area and slides again.
    move(toast_placement::StartPosition(screenArea(), workArea(), size()));
    tmrAnimate->start();
}

void TFmTextAlert::tmrAnimateTimer()
{
    // The resting line is worked out again on each tick from the current work area. For a work
    // area from 0 to 1040, slot 2 and height 165, the line is 1040 − 10 − 165 = 865. Starting at
    // 1060, the top rises 10 px per tick and stops at 700.
    const int line = toast_placement::RestingLine(workArea(), m_alertSlot, height());
    if (const std::optional<int> top = toast_placement::NextTop(y(), height(), line)) {
        move(x(), *top);
        return;
    }
    // Only once the toast has arrived does the close countdown begin.
    tmrAnimate->stop();
    tmrAutoClose->start();
}

void TFmTextAlert::tmrAutoCloseTimer()
{
    tmrAutoClose->stop();
    close();
}

void TFmTextAlert::bsSkinButton1Click()
{
    close();
}

void TFmTextAlert::closeEvent(QCloseEvent *event)
{
    // Both timers stop so that no tick reaches a toast being deleted. Accepting the event lets the
    // close, and so the deletion, go ahead.
    tmrAnimate->stop();
    tmrAutoClose->stop();
    giveSlotBack();
    event->accept();
}

void TFmTextAlert::lblTitleMouseDown(const QPoint &globalPosition)
{
    startDrag(globalPosition);
}

void TFmTextAlert::bsSkinPanel1MouseDown(const QPoint &globalPosition)
{
    startDrag(globalPosition);
}

void TFmTextAlert::startDrag(const QPoint &globalPosition)
{
    // The window system moves the borderless window where it can; otherwise we follow the
    // mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        // Cleared so that mouse moves are not applied by hand as well while the system drags.
        m_dragOffset.reset();
        return;
    }
    // Each later move places the window at the mouse position minus this offset.
    m_dragOffset = globalPosition - pos();
}

void TFmTextAlert::lblAlertClick()
{
    // Only tag 1 reacts to a click.
    if (lblAlert->Tag == 1)
        Services().ReceiveSms();
}

bool TFmTextAlert::eventFilter(QObject *watched, QEvent *event)
{
    const bool onTitle = watched == lblTitle || watched == bsSkinPanel1;
    // Only read once the event's type says it is a mouse event.
    const auto mousePosition = [event] {
        return static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Presses on the title are consumed; a press on the text passes on.
        if (watched == lblTitle) {
            lblTitleMouseDown(mousePosition());
            return true;
        }
        if (watched == bsSkinPanel1) {
            bsSkinPanel1MouseDown(mousePosition());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (onTitle && m_dragOffset) {
            move(mousePosition() - *m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onTitle) {
            m_dragOffset.reset();
            return true;
        }
        // A click counts only when the release falls inside the label, so pressing there and
        // moving off cancels it.
        if (watched == lblAlert && lblAlert->rect().contains(
                                          static_cast<QMouseEvent *>(event)->position().toPoint())) {
            lblAlertClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ShowTextAlert(QWidget *owner, const QString &title, const QString &text, int tag)
{
    // show() fires showEvent, which places the toast and starts the slide.
    FmTextAlert = new TFmTextAlert(owner);
    FmTextAlert->lblTitle->setText(title);
    FmTextAlert->setAlertText(text);
    FmTextAlert->lblAlert->Tag = tag;
    FmTextAlert->show();
}
