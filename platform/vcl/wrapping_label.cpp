#include "platform/vcl/wrapping_label.h"

#include <algorithm>

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
}

bool WrappingLabel::hasHeightForWidth() const
{
    return false;
}

QSize WrappingLabel::sizeHint() const
{
    // As wide as its text on one line, as a label that does not wrap asks.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + 2 * margin() + margins.left()
                + margins.right(),
            linesHeight()};
}

QSize WrappingLabel::minimumSizeHint() const
{
    return {QLabel::minimumSizeHint().width(), linesHeight()};
}

void WrappingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Another width may take another number of lines.
    if (linesHeight() != m_linesHeight) {
        m_linesHeight = linesHeight();
        updateGeometry();
    }
}

int WrappingLabel::linesHeight() const
{
    return QLabel::heightForWidth(std::max(1, width()));
}
