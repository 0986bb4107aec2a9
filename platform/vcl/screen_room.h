#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The room a window has on its screen: the screen's available area less a usual frame (borders
// and title bar), which is not known before the window is shown.
QSize RoomOnScreen(const QWidget &window);

// Where a window not shown yet lies within its screen's available area: at its top left, of the
// given client size at most RoomOnScreen.
QRect PlaceOnScreen(const QWidget &window, QSize size);

// Gives a window not shown yet its hinted size, as far as its screen has room: a window that
// scrolls its content then opens within the screen, its commands reachable.
void FitToScreen(QWidget &window);

// Moves a window that was just placed (a dialog centred over its owner) so that it lies within
// its screen's available area, its frame included (a usual one while it is not known).
void KeepWithinScreen(QWidget &window);

// From now on fits a window to its screen whenever it shows: on its first showing as
// FitToScreen does, before it is placed (a dialog centred over its owner), and each time
// within its screen as KeepWithinScreen does, once placed.
void FitToScreenWhenShown(QWidget &window);
