/*
 * Sizes and places top-level windows against the available area of their screen, falling back to
 * the primary screen and then to a fixed 1024x768 area. RoomOnScreen, PlaceOnScreen and
 * FitToScreen work before a window is shown, so they subtract assumed frame margins because the
 * real frame is not known yet. KeepWithinScreen works once the window is placed and uses the real
 * frame when the platform reports one. ScreenFitter ties these to show events, so a watched window
 * is sized on its first show and kept on screen on each show.
 */
#include "platform/vcl/screen_room.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

// Borders and a title bar of the usual window managers.
constexpr QMargins UsualFrameMargins(8, 40, 8, 8);
// With the margins above this is 16 by 48, the room a frame takes from the screen.
constexpr QSize UsualFrame(UsualFrameMargins.left() + UsualFrameMargins.right(),
                           UsualFrameMargins.top() + UsualFrameMargins.bottom());
constexpr QPoint UsualFrameTopLeft(UsualFrameMargins.left(), UsualFrameMargins.top());

// How far a span must move along one axis to lie within `first`..`last`, its start first.
int shiftInto(int start, int end, int first, int last)
{
    // The end is pulled back first and the start pushed forward second, so a span longer than the
    // range keeps its start visible: start -50, end 1200 in 0..1023 gives -177 first, then start
    // -227 < 0, so the result is 50.
    int shift = 0;
    if (end > last)
        shift = last - end;
    if (start + shift < first)
        shift = first - start;
    return shift;
}

QRect availableArea(const QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Fits the window it watches as FitToScreenWhenShown tells.
class ScreenFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        // Only the show events Qt itself sends on show() are acted on; spontaneous ones from the
        // window system pass through untouched.
        if (!window || event->spontaneous())
            return false;
        // The show event comes before the window is placed, "shown to parent" after.
        if (event->type() == QEvent::Show && !m_fitted) {
            m_fitted = true;
            FitToScreen(*window);
        } else if (event->type() == QEvent::ShowToParent) {
            KeepWithinScreen(*window);
        }
        return false;
    }

private:
    bool m_fitted = false;
};

} // namespace

QSize RoomOnScreen(const QWidget &window)
{
    return availableArea(window).size() - UsualFrame;
}

QRect PlaceOnScreen(const QWidget &window, QSize size)
{
    return QRect(availableArea(window).topLeft() + UsualFrameTopLeft,
                 size.boundedTo(RoomOnScreen(window)));
}

void FitToScreen(QWidget &window)
{
    window.resize(
        window.sizeHint().boundedTo(RoomOnScreen(window)).expandedTo(window.minimumSizeHint()));
}

void KeepWithinScreen(QWidget &window)
{
    const QRect available = availableArea(window);
    QRect frame = window.frameGeometry();
    // Until the platform reports a frame, frameGeometry equals geometry, so the usual margins are
    // added in its place.
    if (frame == window.geometry())
        frame = frame.marginsAdded(UsualFrameMargins);
    const QPoint shift(shiftInto(frame.left(), frame.right(), available.left(), available.right()),
                       shiftInto(frame.top(), frame.bottom(), available.top(), available.bottom()));
    if (!shift.isNull())
        window.move(window.pos() + shift);
}

void FitToScreenWhenShown(QWidget &window)
{
    window.installEventFilter(new ScreenFitter(&window));
}
