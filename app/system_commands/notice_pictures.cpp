/*
 * Draws the three states of a picture button as pixmaps: a rounded rectangle with a vertical
 * gradient and a bold white caption in the centre. MakeNoticePictures calls drawPicture with three
 * colour pairs, and the pressed picture also moves its caption.
 */
#include "app/system_commands/notice_pictures.h"

#include <QPainter>

namespace {

QPixmap drawPicture(const QString &caption, const QSize &size, const QColor &top,
                    const QColor &bottom, int shift)
{
    QPixmap picture(size);
    // A transparent fill lets the background show through the corners outside the rounded
    // rectangle.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setBrush(gradient);
    painter.setPen(QPen(bottom.darker(130), 1));
    // The half-pixel offset and the size reduced by 1 keep the 1-pixel border fully inside the
    // pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // shift moves the text rectangle right and down; the pressed picture uses 1 and the others 0.
    painter.drawText(QRect(QPoint(shift, shift), size), Qt::AlignCenter, caption);
    return picture;
}

} // namespace

NoticePictures MakeNoticePictures(const QString &caption, const QSize &size)
{
    return {drawPicture(caption, size, QColor(0x3c, 0x8d, 0xd8), QColor(0x1c, 0x5a, 0x9e), 0),
            drawPicture(caption, size, QColor(0x5c, 0xa8, 0xee), QColor(0x2a, 0x72, 0xbf), 0),
            drawPicture(caption, size, QColor(0x1c, 0x5a, 0x9e), QColor(0x14, 0x44, 0x7a), 1)};
}
