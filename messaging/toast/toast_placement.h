#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a toast stands while it slides up and where it stops, from the screen, the desktop's
// work area (the screen less the task bar), its stacking slot (1 = lowest) and its size.
namespace toast_placement {

// How far a toast moves on each tick of its slide.
inline constexpr int SlideStep = 10;

// Below the work area at the right of the full screen (not of the work area), so a task bar
// at the right or left does not move it.
QPoint StartPosition(const QRect &screen, const QRect &workArea, const QSize &size);

// The line the toast's bottom must reach: 10 px above the work area's bottom, one toast
// height higher for each slot below it.
int RestingLine(const QRect &workArea, int slot, int height);

// The top after one tick: SlideStep higher, or nothing when the toast has come to rest.
std::optional<int> NextTop(int top, int height, int restingLine);

} // namespace toast_placement
