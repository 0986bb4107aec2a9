/*
 * Geometry for toasts: where a toast starts, where each slot rests and one step of the slide.
 */
#include "messaging/toast/toast_placement.h"

namespace toast_placement {

QPoint StartPosition(const QRect &screen, const QRect &workArea, const QSize &size)
{
    return {screen.x() + screen.width() - size.width() - 5,
            workArea.y() + workArea.height() + 20};
}

int RestingLine(const QRect &workArea, int slot, int height)
{
    return workArea.y() + workArea.height() - 10 - (slot - 1) * height;
}

std::optional<int> NextTop(int top, int height, int restingLine)
{
    // A toast rests once its bottom is at or above the line, which leaves it less than SlideStep
    // px above the line.
    if (top + height > restingLine)
        return top - SlideStep;
    return std::nullopt;
}

} // namespace toast_placement
